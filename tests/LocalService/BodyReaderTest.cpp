/*
 * Feeds request bodies to a `BodyReader` in pieces of chosen sizes and checks what ends up in the
 * `Request`: parts or a whole body, held in memory or in a file under `spool`, or else a refusal.
 * The helpers share a path: `formOf` builds a form, `read` or `answerOf` hands it over with `take`
 * and closes it with `finish`, and `contentOf` fetches a part's bytes wherever they lie.
 * `answerOf` turns the outcome into one string, so that two ways of cutting the same form can be
 * compared. Further tests bound the memory charged, the steps searched and the files still open,
 * since a form that reads correctly may still cost too much.
 */
#include "LocalService/BodyReader.h"
#include "Platform/Core/Folders.h"
#include "support/Fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <chrono>
#include <filesystem>
#include <future>
#include <numeric>
#include <random>
#include <thread>

using LocalService::BodyReader;
using LocalService::FormPart;
using LocalService::Request;

namespace {

const QString kFormType = "multipart/form-data; boundary=XyZ";

// Each head and content is taken as it stands, so a caller can pass a broken head or an empty one.
// The CR LF added after a content belongs to the delimiter that follows, and must not turn up in
// what is read.
QByteArray formOf(const QList<std::pair<QByteArray, QByteArray>>& parts, const QByteArray& boundary = "XyZ")
{
    // Text before the first delimiter and after the closing one makes each form built here check
    // that neither gets into a part.
    QByteArray form = "a preamble that is ignored\r\n";
    for (const auto& [head, content] : parts)
        form += "--" + boundary + "\r\n" + head + "\r\n\r\n" + content + "\r\n";
    return form + "--" + boundary + "--\r\nan epilogue\r\n";
}

// A file that can't be read gives a text that no test expects, so it shows as a difference in
// content and not as an empty part.
QByteArray contentOf(const FormPart& part)
{
    return part.file ? readFile(part.file->path()).valueOr("(unreadable)") : part.content;
}

} // namespace

class BodyReaderTest : public Fixture {
protected:
    // `spool` is already set here, as members are initialized before the constructor's body runs.
    BodyReaderTest() { QDir().mkpath(spool); }

    /// Fed in pieces of `pieceSize` bytes.
    std::optional<LocalService::Reply> read(const QString& type, const QByteArray& body, Request& request,
                                            qsizetype pieceSize, qint64 largestInMemory = 1 << 20,
                                            bool takesForm = true)
    {
        // The reader lives only as long as this call, so whatever a test looks at afterwards is
        // held by `request` itself, spooled files included. The charge on `inFlight` goes with the
        // reader.
        BodyReader reader(type, takesForm, spool, largestInMemory, inFlight);
        feed(reader, body, pieceSize);
        // Taken before `finish`, so the figure covers the searches made while the pieces came in.
        lastSearchSteps = reader.searchSteps();
        return reader.finish(request);
    }

    static void feed(BodyReader& reader, const QByteArray& body, qsizetype pieceSize = 100)
    {
        // The last piece is cut to what is left: 250 bytes in pieces of 100 come as 100, 100 and
        // 50. An empty body leads to no call of `take`.
        for (qsizetype at = 0; at < body.size(); at += pieceSize)
            reader.take(QByteArrayView(body).sliced(at, std::min(pieceSize, body.size() - at)));
    }

    /// What a form read in pieces that end at `cuts`, rising offsets into it, comes to: its refusal, or each part.
    QString answerOf(const QByteArray& form, const std::vector<qsizetype>& cuts, qint64 largestInMemory = 1 << 20,
                     const QString& type = kFormType)
    {
        // Forms are taken here whatever the type says, so a type without a boundary comes out as a
        // refusal.
        BodyReader reader(type, true, spool, largestInMemory, inFlight);
        qsizetype at = 0;
        // The comma keeps both steps in the loop's one statement: the bytes from `at` to `cut` are
        // handed over, then `at` moves up. Cuts {3, 7} give bytes 0 to 2, 3 to 6 and, after the
        // loop, the rest. A cut below the one before, or past the form's end, would break the
        // precondition of `sliced`.
        for (const qsizetype cut : cuts)
            reader.take(QByteArrayView(form).sliced(at, cut - at)), at = cut;
        // With no cuts this is the whole form in one piece, which is the answer the others are
        // measured against.
        reader.take(QByteArrayView(form).sliced(at));
        Request request;
        if (const std::optional<LocalService::Reply> refusal = reader.finish(request))
            return QString("refused with %1: %2")
                .arg(refusal->httpStatus)
                .arg(QJsonDocument::fromJson(refusal->body)["message"].toString());
        // Whether a part went to a file is left out of the text, so answers are compared by what
        // was read and not by where it was kept.
        QStringList parts;
        for (const FormPart& part : request.parts) {
            const QByteArray content = contentOf(part);
            // A file name as long as a head may be is shown by its length and its end.
            const QString fileName =
                part.fileName.size() > 40
                    ? QString("%1…, %2 characters").arg(part.fileName.right(10)).arg(part.fileName.size())
                    : part.fileName;
            // The digest makes a single changed byte show up even where the length is right, and
            // keeps a failure's message short for large contents.
            parts << QString("%1 (%2, %3): %4 bytes, MD5 %5")
                         .arg(part.name, fileName, part.contentType)
                         .arg(content.size())
                         .arg(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
        }
        return parts.join("; ");
    }

    /// Pieces from one byte to a few KiB long, as the network may hand them on, from a fixed seed.
    static std::vector<qsizetype> randomCuts(qsizetype size, unsigned seed)
    {
        // The same seed gives the same cuts on a later run, so the seed printed with a failure is
        // enough to repeat it.
        std::mt19937 random(seed);
        std::vector<qsizetype> cuts;
        // The first cut falls within 64 bytes, among the first delimiter and head. After that an
        // exponent from 0 to 12 is drawn, then a step from 1 to two to that power: 0 gives a
        // single byte, 12 anything up to 4096. Drawing the exponent first makes short pieces far
        // more frequent than an even choice up to 4096 would. Cuts rise and stay below `size`, as
        // `answerOf` needs.
        for (qsizetype at = std::uniform_int_distribution<qsizetype>(1, 64)(random); at < size;
             at += std::uniform_int_distribution<qsizetype>(
                 1, qsizetype(1) << std::uniform_int_distribution(0, 12)(random))(random))
            cuts.push_back(at);
        return cuts;
    }

    /// The form's answer when it comes whole, having checked that it is the same in random pieces.
    QString expectTheSameInRandomPieces(const QByteArray& form, qint64 largestInMemory = 1 << 20,
                                        const QString& type = kFormType)
    {
        // The uncut answer is returned as well, because agreement alone proves little: a reader
        // that refused everything would agree with itself. Callers that know the right answer
        // compare it.
        const QString whole = answerOf(form, {}, largestInMemory, type);
        for (unsigned seed = 1; seed <= 16; ++seed)
            EXPECT_EQ(answerOf(form, randomCuts(form.size(), seed), largestInMemory, type), whole) << "seed " << seed;
        return whole;
    }

    // Tests look into this folder to see that no spooled file is left behind.
    const QString spool = homePath("incoming");
    // At 1 GiB this is far more than the bodies here need, so in tests that use it a reader's own
    // `largestInMemory` decides what goes to a file.
    LocalService::MemoryBudget inFlight{1 << 30};
    /// What the searches of the last `read` looked at.
    qint64 lastSearchSteps = 0;
};

TEST_F(BodyReaderTest, AFormReadsTheSameInPiecesOfAnySizeAndSpoolsLargeParts)
{
    // The content holds what begins as a delimiter does, which a piece's end may cut.
    const QByteArray picture = QByteArray("\r\n--XyQ is not the end\r\n-") + QByteArray(40, '\x89') + "\r\n--Xy";
    // With the 16 bytes of memory allowed below, "Ada" stays in memory, while the picture's 71
    // bytes must go to a file. The file name holds a semicolon and escaped quotes, which a head
    // split carelessly at semicolons or quotes would cut short. The empty part has its delimiter
    // right after its head.
    const QByteArray form = formOf({{R"(Content-Disposition: form-data; name="nickname")", "Ada"},
                                    {"Content-Disposition: form-data; name=\"file\"; filename=\"a;b \\\"c\\\".png\"\r\n"
                                     "Content-Type: image/png",
                                     picture},
                                    {R"(Content-Disposition: form-data; name="empty")", ""}});
    // From single bytes to the whole form at once, so a piece ends at every offset at least once,
    // inside delimiters and heads too.
    for (qsizetype pieceSize = 1; pieceSize <= form.size(); ++pieceSize) {
        Request request;
        ASSERT_EQ(read(kFormType, form, request, pieceSize, 16), std::nullopt) << pieceSize;

        ASSERT_EQ(request.parts.size(), 3) << pieceSize;
        EXPECT_EQ(request.parts[0].name, "nickname");
        EXPECT_EQ(request.parts[0].content, "Ada");
        EXPECT_FALSE(request.parts[0].file) << "Small enough to keep in memory";
        EXPECT_EQ(request.parts[1].name, "file");
        EXPECT_EQ(request.parts[1].fileName, "a;b \"c\".png");
        EXPECT_EQ(request.parts[1].contentType, "image/png");
        ASSERT_TRUE(request.parts[1].file) << pieceSize;
        // A part's content is in one place or the other, never in both.
        EXPECT_TRUE(request.parts[1].content.isEmpty());
        EXPECT_EQ(contentOf(request.parts[1]), picture) << pieceSize;
        EXPECT_EQ(request.parts[2].content, "");
        EXPECT_TRUE(request.body.isEmpty());
    }
    // Equal pieces don't mix long and short ones, as random cuts do.
    expectTheSameInRandomPieces(form, 16);
    EXPECT_TRUE(QDir(spool).isEmpty()) << "Each spooled part goes with the last copy of its request";
}

TEST_F(BodyReaderTest, AnyOtherBodyOrAFormWhereNoneIsTakenIsKeptWholeInMemoryOrInAFileOfTheOwnersAlone)
{
    // With a limit of 1000 bytes, the small body is exactly as long as may stay in memory, so the
    // limit itself is included. The large one has 4000 and must go to a file.
    const QByteArray small(1000, 'a');
    const QByteArray large = QByteArray(3000, 'b') + small;
    const QByteArray form = formOf({{R"(Content-Disposition: form-data; name="a")", "x"}});
    Request kept;
    Request spooled;
    Request asSent;
    ASSERT_EQ(read("application/json", small, kept, 100, 1000), std::nullopt);
    ASSERT_EQ(read("image/png", large, spooled, 100, 1000), std::nullopt);
    // The type names a form and a good boundary, yet the bytes must come through unparsed,
    // preamble and epilogue included.
    ASSERT_EQ(read(kFormType, form, asSent, 100, 1000, /*takesForm=*/false), std::nullopt);

    EXPECT_EQ(kept.body, small);
    EXPECT_FALSE(kept.bodyFile);
    EXPECT_EQ(asSent.body, form);
    EXPECT_TRUE(asSent.parts.isEmpty());
    EXPECT_TRUE(spooled.body.isEmpty());
    ASSERT_TRUE(spooled.bodyFile);
    EXPECT_EQ(spooled.bodyFile->size(), large.size());
    // In Qt's permission bits the last two hexadecimal digits are those of the group and of
    // others, so the mask covers reading, writing and executing for both.
    EXPECT_EQ(QFile(spooled.bodyFile->path()).permissions() & 0x0077, 0) << "Neither group nor others may read it";
    QFile file(spooled.bodyFile->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), large);
}

TEST_F(BodyReaderTest, AFormThatBreaksTheRulesIsRefusedAndLeavesNoFile)
{
    // The loop runs up to and including `kMostParts`, which makes one part more than is allowed.
    QList<std::pair<QByteArray, QByteArray>> crowded;
    for (int index = 0; index <= BodyReader::kMostParts; ++index)
        crowded.append({"Content-Disposition: form-data; name=\"p" + QByteArray::number(index) + '"', "x"});
    const QByteArray large(5000, 'z');
    // Heads of 700 bytes, 94 of them: 64.3 KiB.
    QList<std::pair<QByteArray, QByteArray>> longHeads;
    // Pads the file name so that the whole head has exactly `size` bytes: what `start` leaves,
    // less one for the closing quote.
    const auto headOf = [](int index, qsizetype size) {
        const QByteArray start =
            "Content-Disposition: form-data; name=\"p" + QByteArray::number(index) + "\"; filename=\"";
        return start + QByteArray(size - start.size() - 1, 'n') + '"';
    };
    // 94 heads of 700 bytes come to 65,800, past the 65,536 allowed, while 93 come to 65,100. The
    // last head is thus the one that goes over, and the number of parts stays below its own limit.
    for (int index = 0; index < 94; ++index)
        longHeads.append({headOf(index, 700), "x"});
    const struct {
        const char* name;
        QString type;
        QByteArray body;
        QString message;
    } cases[] = {
        {"no boundary", "multipart/form-data", formOf({{"", "x"}}), "A form needs a boundary"},
        {"no closing delimiter", kFormType, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n" + large,
         "The body could not be read"},
        {"no delimiter at all", kFormType, large, "The body could not be read"},
        {"text after a boundary", kFormType, "--XyZ nonsense\r\n\r\nx\r\n--XyZ--", "The body could not be read"},
        {"a head without its end", kFormType, "--XyZ\r\n" + QByteArray(20'000, 'h'), "The body could not be read"},
        {"too many parts", kFormType, formOf(crowded), "A form has at most 100 parts"},
        {"parts whose heads together are longer than taken", kFormType, formOf(longHeads),
         "A form's parts' heads hold at most 64 KiB together"},
        {"a boundary longer than MIME allows", "multipart/form-data; boundary=" + QString(71, 'b'),
         formOf({{R"(Content-Disposition: form-data; name="a")", "x"}}, QByteArray(71, 'b')),
         "A form's boundary has at most 70 characters"},
    };
    for (const auto& each : cases) {
        Request request;
        // Only 100 bytes may stay in memory, so the form with 5000 bytes of content and no end has
        // begun a file by the time it is refused. That is what gives the check for an empty folder
        // its worth.
        const std::optional<LocalService::Reply> refusal = read(each.type, each.body, request, 1000, 100);
        ASSERT_TRUE(refusal) << each.name;
        EXPECT_EQ(QJsonDocument::fromJson(refusal->body)["message"], each.message) << each.name;
        EXPECT_TRUE(request.parts.isEmpty()) << each.name;
        // A refusal must not depend on the pieces either: the same status and message come whether
        // the fault is met early or late.
        EXPECT_EQ(expectTheSameInRandomPieces(each.body, 100, each.type), "refused with 400: " + each.message)
            << each.name;
    }
    EXPECT_TRUE(QDir(spool).isEmpty());

    // As long as they may be together.
    longHeads.removeLast();
    // 93 heads of 700 bytes leave 65,536 - 65,100 = 436 for the last, so the sum meets the limit
    // exactly and must be taken.
    longHeads.append({headOf(93, (64 << 10) - 93 * 700), "x"});
    Request request;
    EXPECT_EQ(read(kFormType, formOf(longHeads), request, 1000), std::nullopt);
    EXPECT_EQ(request.parts.size(), 94);
}

TEST_F(BodyReaderTest, APartsHeadAndTheBlanksAfterABoundaryMeetOneLimitWhereverAPieceEnds)
{
    constexpr qsizetype longest = BodyReader::kLongestPartHead;
    // As the limit is checked to the byte, the head is padded to exactly `size` bytes, quotes
    // included.
    const auto headOf = [](qsizetype size) {
        const QByteArray start = R"(Content-Disposition: form-data; name="a"; filename=")";
        return start + QByteArray(size - start.size() - 1, 'n') + '"';
    };
    // A second part shows that the reader finds its place again after a first one at the limit.
    // Its opening CR LF ends the first part's content.
    const QByteArray second = "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\nB\r\n--XyZ--\r\n";
    const struct {
        const char* name;
        QByteArray form;
        /// Where the head or the line of blanks ends, and the CR LF that ends it begins.
        qsizetype end;
        // Whether the form is read; otherwise `answerOf` must give a refusal.
        bool isTaken;
    } cases[] = {
        {"the longest head", "--XyZ\r\n" + headOf(longest) + "\r\n\r\nA" + second, 7 + longest, true},
        {"a head a byte longer", "--XyZ\r\n" + headOf(longest + 1) + "\r\n\r\nA" + second, 7 + longest + 1, false},
        {"the most blanks", "--XyZ" + QByteArray(longest, ' ') + "\r\n" + headOf(100) + "\r\n\r\nA" + second,
         5 + longest, true},
        {"a blank more", "--XyZ" + QByteArray(longest + 1, '\t') + "\r\n" + headOf(100) + "\r\n\r\nA" + second,
         5 + longest + 1, false},
        // Its head ends at once, with the CR LF that follows the boundary's, and its delimiter follows at once.
        {"a part without a head or content", "--XyZ\r\n\r\n\r\n--XyZ--\r\n", 7, true},
    };
    // `end` counts from the form's start: "--XyZ" and its CR LF are 7 bytes, so a head ends at 7
    // plus its length, while blanks begin after 5.
    for (const auto& [name, form, end, isTaken] : cases) {
        const QString whole = answerOf(form, {});
        EXPECT_EQ(whole.startsWith("refused"), !isTaken) << name << ": " << whole.toStdString();
        // A piece that ends just before, inside or just after what ends the head, and pieces of one byte there.
        for (qsizetype cut = end - 2; cut <= end + 6; ++cut)
            EXPECT_EQ(answerOf(form, {cut}), whole) << name << ", cut at " << cut - end;
        // Eight cuts, from `end` - 2 to `end` + 5, hand over seven single bytes. After a head
        // these are its last two, the CR LF CR LF and the content's first.
        std::vector<qsizetype> bytes(8);
        std::iota(bytes.begin(), bytes.end(), end - 2);
        EXPECT_EQ(answerOf(form, bytes), whole) << name << ", in bytes";
        expectTheSameInRandomPieces(form);
    }
}

TEST_F(BodyReaderTest, BodiesInFlightShareOneBudgetAndThoseBeyondItGoToFilesTillItIsReleased)
{
    // Room for two bodies of 1000 bytes but not for a third, which would bring the sum to 3000.
    LocalService::MemoryBudget shared(2500);
    const QByteArray body(1000, 'a');
    // The request handed back is soon gone for the first two readers, yet their charge must stay:
    // it belongs to the reader and not to the request.
    const auto readWhole = [&](BodyReader& reader) {
        feed(reader, body, body.size());
        Request request;
        EXPECT_EQ(reader.finish(request), std::nullopt);
        EXPECT_EQ(request.content().size(), body.size());
        return request;
    };
    // Optional, so that this reader can be destroyed while the others live on.
    std::optional<BodyReader> first(std::in_place, "application/json", false, spool, 1 << 20, shared);
    BodyReader second("application/json", false, spool, 1 << 20, shared);
    BodyReader third("application/json", false, spool, 1 << 20, shared);

    EXPECT_FALSE(readWhole(*first).bodyFile);
    EXPECT_FALSE(readWhole(second).bodyFile);
    const Request spooled = readWhole(third);
    ASSERT_TRUE(spooled.bodyFile) << "Past the shared budget, though within its own";
    EXPECT_EQ(QFile(spooled.bodyFile->path()).size(), body.size());

    // Takes the charge from 2000 down to 1000, which leaves room for the fourth body.
    first.reset();
    BodyReader fourth("application/json", false, spool, 1 << 20, shared);
    EXPECT_FALSE(readWhole(fourth).bodyFile) << "What a finished request kept is released with it";
    EXPECT_LE(shared.charged(), 2500);
}

TEST_F(BodyReaderTest, AFormsPartsShareOneBudgetForMemory)
{
    // Four parts of 400 bytes make 1600 against a limit of 1000. Two fit with 800, and a third in
    // memory would make 1200.
    const QByteArray content(400, 'p');
    QList<std::pair<QByteArray, QByteArray>> parts;
    for (int index = 0; index < 4; ++index)
        parts.append({"Content-Disposition: form-data; name=\"f\"; filename=\"f.bin\"", content});
    Request request;
    ASSERT_EQ(read(kFormType, formOf(parts), request, 64, 1000), std::nullopt);
    expectTheSameInRandomPieces(formOf(parts), 1000);

    ASSERT_EQ(request.parts.size(), 4);
    EXPECT_FALSE(request.parts[0].file);
    EXPECT_TRUE(request.parts[3].file) << "Each part alone is within the budget, but not all of them";
    qsizetype inMemory = 0;
    for (const FormPart& part : request.parts) {
        inMemory += part.content.size();
        EXPECT_EQ(contentOf(part), content);
    }
    EXPECT_LE(inMemory, 1000);
    EXPECT_EQ(inFlight.charged(), 0) << "Released with the reader";
}

TEST_F(BodyReaderTest, SmallContentThatWentToFilesIsReadBackForTheHandler)
{
    // A budget of nothing sends even the shortest content to a file, though the readers' own limit
    // is 1 MiB.
    LocalService::MemoryBudget none(0);
    const QByteArray json = R"({"device_hash": "d"})";
    const QByteArray form = formOf({{R"(Content-Disposition: form-data; name="email")", "a@b.co"},
                                    {R"(Content-Disposition: form-data; name="f"; filename="f.png")", "PNG"},
                                    {R"(Content-Disposition: form-data; name="long")", QByteArray(3000, 'l')}});
    expectTheSameInRandomPieces(form, 0);
    BodyReader plain("application/json", false, spool, 1 << 20, none);
    BodyReader fields(kFormType, true, spool, 1 << 20, none);
    feed(plain, json);
    feed(fields, form);
    Request plainRequest;
    Request formRequest;
    ASSERT_EQ(plain.finish(plainRequest), std::nullopt);
    ASSERT_EQ(fields.finish(formRequest), std::nullopt);
    ASSERT_TRUE(plainRequest.bodyFile);

    // 2000 bytes may be read back. The JSON and the e-mail field are far shorter, the field "long"
    // has 3000, and the part with a file name stays a file however short it is.
    EXPECT_EQ(LocalService::readSmallContentBack(plainRequest, 2000), std::nullopt);
    EXPECT_EQ(LocalService::readSmallContentBack(formRequest, 2000), std::nullopt);

    EXPECT_EQ(plainRequest.body, json);
    EXPECT_FALSE(plainRequest.bodyFile);
    // `value` finds the field now that the body is in memory again.
    EXPECT_EQ(plainRequest.value("device_hash"), "d");
    EXPECT_EQ(formRequest.value("email"), "a@b.co");
    EXPECT_FALSE(formRequest.parts[0].file);
    EXPECT_TRUE(formRequest.parts[1].file) << "A file stays one";
    EXPECT_TRUE(formRequest.parts[2].file) << "Past what may be read back";
}

TEST_F(BodyReaderTest, TheDelimiterIsFoundInTimeThatGrowsWithTheContentAloneWhateverItHoldsNotWithTheBoundary)
{
    // Runs of the boundary's own bytes, each of which ends much as the delimiter does, and among them delimiters but
    // for their last byte: as much as a search can be given to compare.
    const auto nearDelimiters = [](const QByteArray& boundary) {
        QByteArray content;
        // Holds the delimiter with its last byte wrong, then a run of the boundary's first
        // character eight delimiters long. For a boundary of 70 that is 74 + 592 = 666 bytes,
        // repeated to 8 MiB. A search that began afresh at each offset would compare up to a whole
        // delimiter there, and its cost would grow with the boundary.
        const QByteArray nearly =
            "\r\n--" + boundary.chopped(1) + 'Z' + QByteArray(8 * (boundary.size() + 4), boundary[0]);
        while (content.size() < (8 << 20))
            content += nearly;
        return content;
    };
    // Each byte is looked at once, and each step back within the delimiter follows a step on.
    for (const QByteArray& boundary : {QByteArray(70, 'a'), QByteArray(7, 'a')}) {
        const QByteArray content = nearDelimiters(boundary);
        const QByteArray form =
            formOf({{R"(Content-Disposition: form-data; name="f"; filename="f.bin")", content}}, boundary);
        Request request;
        EXPECT_EQ(read("multipart/form-data; boundary=" + boundary, form, request, 16 << 10), std::nullopt);
        EXPECT_EQ(request.parts.size(), 1);
        // `value(0)` gives an empty part when the list is empty, so a failed read shows as a size
        // of 0 and not as an access out of range.
        EXPECT_EQ(request.parts.value(0).file ? request.parts[0].file->size() : 0, content.size());
        EXPECT_LE(lastSearchSteps, 2 * form.size()) << "A boundary of " << boundary.size() << " characters";
    }
}

TEST_F(BodyReaderTest, AHeadOrTheBlanksAfterABoundaryThatComeAByteAtATimeAreSearchedInStepsThatGrowWithTheirLength)
{
    // Each search goes on from where the last stopped, less the length of what it looks for.
    for (const qsizetype length : {2000, 16000}) {
        // Fed byte by byte, a search that started over each time would look at about half the
        // square of the length: 128 million bytes for 16,000. The bound allows five times the
        // form's 32,076, about 160,000. Two lengths show that the cost grows in step.
        const QByteArray head =
            "Content-Disposition: form-data; name=\"a\"; filename=\"" + QByteArray(length, 'n') + '"';
        const QByteArray form = "--XyZ" + QByteArray(length, ' ') + "\r\n" + head + "\r\n\r\nA\r\n--XyZ--\r\n";
        Request request;
        EXPECT_EQ(read(kFormType, form, request, 1), std::nullopt);
        EXPECT_EQ(request.parts.size(), 1);
        EXPECT_LE(lastSearchSteps, 5 * form.size()) << length;
    }
}

TEST_F(BodyReaderTest, TheFilesOfBodiesNotTakenAreCountedUntilTheyAreClosed)
{
    // The worker that closes them is held, as by a disk that is slow to discard their blocks.
    std::promise<void> release;
    // The task waits on the future, so closings added later stay queued behind it. The count of 30
    // below shows that this entry isn't counted as a file.
    LocalService::fileClosings().add({{}, 0, [held = release.get_future().share()] { held.wait(); }});
    // Listing the folder opens a descriptor of its own, which is counted both times and so drops
    // out of the difference.
    const auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = descriptors();
    for (int count = 0; count < 30; ++count) {
        // With no memory allowed, each body goes to a file, and the reader is destroyed without
        // `finish`, as when a request breaks off.
        BodyReader reader("application/json", false, spool, 0, inFlight);
        feed(reader, QByteArray(100, 'a'));
    }
    EXPECT_EQ(LocalService::filesWaitingToClose(), 30);
    EXPECT_EQ(descriptors() - before, 30);
    EXPECT_TRUE(QDir(spool).isEmpty()) << "Their names go at once";
    // The checks before this are expectations and not assertions, so a failure there still reaches
    // this line and lets the worker go on.
    release.set_value();
    // Waits for at most about a second, in steps of 10 ms, and stops as soon as the count is 0.
    for (int wait = 0; wait < 100 && LocalService::filesWaitingToClose() > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(LocalService::filesWaitingToClose(), 0);
    EXPECT_EQ(descriptors(), before);
}

#include "LocalService/Server/HandshakeWatch.h"
#include "support/Service/Wire.h"

#include <gtest/gtest.h>

#include <QByteArray>

using LocalService::Server::HandshakeWatch;

namespace {

constexpr char kHandshake = 22;

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes += char(value);
    return bytes;
}

QByteArray record(char type, const QByteArray& content)
{
    return bytesOf({type, 3, 3, int(content.size() >> 8) & 0xff, int(content.size()) & 0xff}) + content;
}

/// The header of a handshake message that declares `length`, and as much of its body as given.
QByteArray message(uint32_t length, qsizetype sent)
{
    return bytesOf({1, int(length >> 16) & 0xff, int(length >> 8) & 0xff, int(length) & 0xff}) + QByteArray(sent, 'h');
}

bool take(HandshakeWatch& watch, const QByteArray& bytes)
{
    return watch.take({reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size())});
}

bool isTaken(const QByteArray& bytes, qsizetype piece)
{
    HandshakeWatch watch;
    bool isTaken = true;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        isTaken = take(watch, bytes.mid(at, piece));
    return isTaken;
}

} // namespace

TEST(HandshakeWatchTest, AMessageThatDeclaresMoreThanIsTakenIsRefusedFromItsHeaderHoweverItIsCut)
{
    const uint32_t largest = HandshakeWatch::kLargestMessage;
    const QByteArray hello = clientHello();
    ASSERT_EQ(hello.first(1), QByteArray(1, kHandshake));
    const struct {
        const char* name;
        QByteArray bytes;
        bool isTaken;
    } cases[] = {
        {"OpenSSL's ClientHello", hello, true},
        {"a hello of the largest length, in two records",
         record(kHandshake, message(largest, 10'000)) + record(kHandshake, QByteArray(largest - 10'000, 'h')), true},
        {"a byte more, of which only its header has come", record(kHandshake, message(largest + 1, 0)), false},
        {"128 KiB, its header cut between records",
         record(kHandshake, message(128 << 10, 0).first(2)) + record(kHandshake, message(128 << 10, 0).sliced(2)),
         false},
        {"a large one after two small in one record, and an alert",
         record(21, bytesOf({1, 0})) + record(kHandshake, message(8, 8) + message(0, 0) + message(largest + 1, 0)),
         false},
        {"a second hello after a ChangeCipherSpec and early data, as after a retry",
         record(kHandshake, message(70, 70)) + record(20, "\x01") + record(23, "abc") +
             record(kHandshake, message(1 << 20, 100)),
         false},
    };
    for (const auto& each : cases) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(16 << 10), each.bytes.size()})
            EXPECT_EQ(isTaken(each.bytes, piece), each.isTaken) << each.name << ", in pieces of " << piece;
    }
}

TEST(HandshakeWatchTest, NothingIsLookedAtOnceItHasEnded)
{
    // After the ServerHello, as where a client's records are encrypted.
    HandshakeWatch watch;
    const QByteArray hello = record(kHandshake, message(70, 70));
    const QByteArray encrypted = record(kHandshake, message(1 << 20, 100));
    EXPECT_TRUE(take(watch, hello));
    watch.end();
    EXPECT_TRUE(take(watch, encrypted));
}

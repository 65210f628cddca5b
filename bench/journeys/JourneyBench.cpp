// The whole app with a 12-megapixel photo, against the local service in the same process.

#include "Platform/Core/Folders.h"
#include "Platform/Core/Json.h"
#include "Platform/Memory/LargeBlocks.h"
#include "support/Journey/JourneyFixture.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <ctime>
#include <malloc.h>

namespace {

constexpr char kIsAlone[] = "MATTECRAFT_BENCH_ALONE";
constexpr double kMegabyte = 1024 * 1024;

class App : public JourneyFixture {
public:
    using JourneyFixture::scripting;

    explicit App(int photoCount)
    {
        QImage photo = subjectPhoto({4000, 3000});
        {
            // With grain, so that it compresses like a photo.
            QPainter painter(&photo);
            painter.setOpacity(0.03);
            painter.drawImage(0, 0, noisePicture(photo.size()));
        }
        for (int number = 0; number < photoCount; ++number)
            photos.add(QString("%1.jpg").arg(number), photo);
        launchSignedIn();
        runFor(1s);
    }

private:
    void TestBody() override {}
};

/// The longest turn of the main loop, in the main thread's processor time, so that the machine's load does not count.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] {
            const double start = std::exchange(m_turnStart, threadMilliseconds());
            m_longest = std::max(m_longest, m_turnStart - start);
        });
    }

    double longestMilliseconds() const { return m_longest; }

private:
    static double threadMilliseconds()
    {
        timespec time = {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    }

    double m_turnStart = threadMilliseconds();
    double m_longest = 0;
};

/// A launch fills the singletons and stops the clock, so each case has a process of its own, as each test has.
/// In any other process this runs the case there, takes over its counters, and returns true.
bool ranAlone(benchmark::State& state, const QString& name)
{
    if (qEnvironmentVariableIsSet(kIsAlone))
        return false;
    const QString report = QDir::home().filePath("report.json");
    QFile::remove(report);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kIsAlone, "1");
    process.setProcessEnvironment(environment);
    for (auto _ : state) {
        process.start(QCoreApplication::applicationFilePath(),
                      {"--benchmark_filter=^" + name + '/', "--benchmark_out=" + report});
        process.waitForFinished(-1);
    }
    const QJsonObject run = Json::parseObject(readFile(report).valueOr({}))
                                .value_or(QJsonObject())["benchmarks"]
                                .toArray()
                                .at(0)
                                .toObject();
    if (run.isEmpty() || run["error_occurred"].toBool())
        state.SkipWithError(("The journey failed:\n" + process.readAllStandardOutput()).constData());
    for (const QString& key : run.keys().filter(QRegularExpression("_(ms|MB)$")))
        state.counters[key.toStdString()] = run[key].toDouble();
    return true;
}

void expectSaved(benchmark::State& state, App& app, int count)
{
    if (app.photos.saved().size() != count || testing::UnitTest::GetInstance()->Failed())
        state.SkipWithError("The journey did not reach its end");
}

/// `stall_ms` should stay under 50.
void longestStall(benchmark::State& state, const QString& name, int photoCount, void (*journey)(App&))
{
    if (ranAlone(state, "longestStall/" + name))
        return;
    App app(photoCount);
    const StallMeter meter;
    for (auto _ : state)
        journey(app);
    state.counters["stall_ms"] = meter.longestMilliseconds();
    expectSaved(state, app, photoCount);
}

void cutOutEditAndSave(App& app)
{
    app.tapThrough({"cell_0", "photoGrid_0", "manualBtn"});
    app.paint({0.4, 0.35}, {0.6, 0.35});
    app.tapThrough({"manualConfirm", "backgroundBtn", "color_e50b1a", "backgroundConfirm", "beautyBtn", "adjustSlider",
                    "adjustConfirm", "cutSizeBtn", "cutSize_1:1", "cutSizeConfirm", "saveBtn", "alertAction0"});
}

void idPhoto(App& app)
{
    app.tapThrough({"home_idPhoto", "standards_0", "photoGrid_0", "idColor_2", "beautyTab", "save"});
}

void batch(App& app)
{
    app.tap("cell_0");
    app.pickSeveral(3);
    app.tapThrough({"saveAll", "alertAction0"});
}

void markRemoval(App& app)
{
    app.tapThrough({"home_image_watermark", "photoGrid_0"});
    app.paint({0.4, 0.5}, {0.6, 0.5});
    app.tapThrough({"removeMarks", "save", "alertAction0"});
}

void clarity(App& app)
{
    app.tapThrough({"home_photo_clear", "photoGrid_0", "save", "alertAction0"});
}

#define JOURNEY(name, photoCount)                                                                                      \
    BENCHMARK_CAPTURE(longestStall, name, #name, photoCount, name)->Iterations(1)->Unit(benchmark::kSecond)
JOURNEY(cutOutEditAndSave, 1);
JOURNEY(idPhoto, 1);
JOURNEY(batch, 3);
JOURNEY(markRemoval, 1);
JOURNEY(clarity, 1);

double allocatedMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd + LargeBlocks::figures().used) / kMegabyte;
}

/// What is allocated back on the home screen should be the same after the last as after the second, by when the
/// caches are filled.
void twentyCutOuts(benchmark::State& state)
{
    constexpr int kCount = 20;
    if (ranAlone(state, "twentyCutOuts"))
        return;
    App app(1);
    for (auto _ : state) {
        for (int number = 1; number <= kCount; ++number) {
            app.tapThrough({"cell_0", "photoGrid_0", "saveBtn", "alertAction0"});
            expectSaved(state, app, 1);
            // Neither the saved picture nor the service's record of the upload belongs to the next round.
            QFile::remove(app.photos.saved().value(0).filePath);
            app.scripting().forgetRequests();
            app.runFor(2s);
            if (number == 2)
                state.counters["after_2_MB"] = allocatedMegabytes();
        }
    }
    state.counters["after_20_MB"] = allocatedMegabytes();
}
BENCHMARK(twentyCutOuts)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

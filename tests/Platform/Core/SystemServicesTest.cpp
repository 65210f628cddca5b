/*
 * Exercises the small services around the app: encryption and hashes, date patterns,
 * notifications, information entries, network status and the opening of addresses. Inputs come
 * from fixed values, from settings or from a simulated status. Where a service reports later, the
 * tests call pump() or wait on a condition before they count what arrived. The last test puts a
 * script in place of the desktop's opener and watches both its log and the failure callback.
 */
#include "Platform/Core/Crypto.h"
#include "Platform/Core/DatePattern.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Reachability.h"
#include "support/Fixture.h"

#include <QDir>

using SystemServicesTest = Fixture;
using testing::ElementsAre;

TEST(Crypto, MatchesKnownValuesAndRefusesBadInput)
{
    const QByteArray key = QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray vector = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a");
    const QByteArray cipher = Crypto::aesEncrypt(plain, key, vector).valueOr({});

    // The plain text fills one 16-byte block, so padding comes after it and only the first 16
    // bytes are compared.
    EXPECT_EQ(cipher.left(16).toHex(), "7649abac8119b246cee98e9b12e9197d");
    EXPECT_EQ(Crypto::aesDecrypt(cipher, key, vector).valueOr({}), plain);
    EXPECT_FALSE(Crypto::aesDecrypt(cipher.chopped(1), key, vector));
    // A 15-byte key and a 17-byte vector are refused, not padded or cut to fit.
    EXPECT_FALSE(Crypto::aesEncrypt(plain, key.chopped(1), vector));
    EXPECT_FALSE(Crypto::aesEncrypt(plain, key, vector + 'x'));
    EXPECT_EQ(Crypto::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Crypto::hmacSha1("what do ya want for nothing?", "Jefe").toHex(),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

TEST(DatePattern, FormatsAndParsesInTheLocalZone)
{
    // In this notation a plus sign means behind UTC, so 11:35 UTC is 08:05 local time, on a zone
    // offset that is not a whole hour.
    qputenv("TZ", "XXX+3:30");
    const QDateTime moment({2026, 3, 1}, {11, 35, 9, 250}, Qt::UTC);

    // Small s counts seconds whatever its length, so sss turns 9 into 009; capital SSS gives the
    // milliseconds, 250.
    EXPECT_EQ(DatePattern::format(moment, "yyyy-MM-dd HH:mm:ss:sss"), "2026-03-01 08:05:09:009");
    EXPECT_EQ(DatePattern::format(moment, "EEE 'at' h:mm a, ss.SSS ZZZ"), "Sun at 8:05 AM, 09.250 -0330");
    // The pattern has no milliseconds, so the parsed moment lacks the 250.
    EXPECT_EQ(DatePattern::parse("2026-03-01_08:05:09", "yyyy-MM-dd_HH:mm:ss"), moment.addMSecs(-250));
    EXPECT_EQ(DatePattern::parse("2026-13-01", "yyyy-MM-dd"), std::nullopt);
}

TEST_F(SystemServicesTest, AnObserverHearsItsOwnNameWhileItLives)
{
    QStringList heard;
    auto observer = std::make_unique<QObject>();
    auto& center = NotificationCenter::shared();
    center.observe("a", observer.get(), [&](const QVariant& object) { heard << object.toString(); });

    center.post("a", "first");
    center.post("b", "other");
    // Destroying the observer is all it takes to end the observation; a later post must not run
    // its callback.
    observer.reset();
    center.post("a", "late");
    EXPECT_THAT(heard, ElementsAre("first"));
}

TEST_F(SystemServicesTest, ASettingReplacesAnInformationEntry)
{
    EXPECT_EQ(InfoList::text("CFBundleDisplayName"), "Matte Craft");
    EXPECT_EQ(InfoList::text("UILaunchImages"), std::nullopt);
    // The "info/" prefix makes the setting stand before the built-in entry, in all() as well as in
    // text().
    Settings::set("info/CFBundleDisplayName", "Other");
    EXPECT_EQ(InfoList::all().value("CFBundleDisplayName"), "Other");
}

TEST_F(SystemServicesTest, TheMonitorReportsTheFirstStatusAndEachChange)
{
    using enum Reachability::Status;
    QList<Reachability::Status> reports;
    const QObject observer;
    auto& monitor = Reachability::shared();
    QObject::connect(&monitor, &Reachability::changed, &observer, [&](auto status) { reports << status; });

    monitor.startMonitoring();
    pump();
    for (const auto status : {wifi, notReachable, cellular})
        monitor.simulate(status);
    // A status equal to the last one reported is no change, so a repeated wifi would show here as
    // a fourth entry.
    EXPECT_THAT(reports, ElementsAre(wifi, notReachable, cellular));
}

TEST_F(SystemServicesTest, OnlyHarmlessAddressesLeaveTheApp)
{
    Settings::set("device/installed_apps", "weixin");
    EXPECT_TRUE(OpenUrl::canOpen(QUrl("weixin://")));
    EXPECT_FALSE(OpenUrl::canOpen(QUrl("dingtalk://")));

    QUrl received;
    OpenUrl::setReceiver([&](const QUrl& url) { return (received = url).isValid(); });
    // Of these, only the mail address may go out. The app's own scheme goes to the receiver, and
    // the capital FILE shows that case does not get a scheme past the check.
    for (const char* address :
         {"FILE:///etc/passwd", "/etc/passwd", "javascript:x()", "data:,x", "mailto:a@b.cn", "mattecraft://back"})
        OpenUrl::open(QUrl(address));
    pump();
    EXPECT_THAT(Sandbox::openedUrls(), ElementsAre(QUrl("mailto:a@b.cn")));
    EXPECT_EQ(received, QUrl("mattecraft://back"));
}

TEST_F(SystemServicesTest, TheDesktopsOpenerTellsWhenNothingTookTheAddress)
{
    // An opener of the desktop's name that says which address it got, and gives up on those of one host.
    const QString folder = homePath("bin");
    QDir().mkpath(folder);
    const QString log = homePath("opened.txt");
    QFile script(folder + "/xdg-open");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script adds its argument to the log as one line, then exits with 3 if the address
    // contains "nobrowser" and with 0 otherwise.
    script.write(
        QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\ncase $1 in *nobrowser*) exit 3;; esac\n").arg(log).toUtf8());
    // The file must be complete and closed before it is run: Linux refuses to execute a file still
    // open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Put first, so that this xdg-open is found before an installed one.
    qputenv("PATH", folder.toUtf8() + ':' + qgetenv("PATH"));
    OpenUrl::setOpener(OpenUrl::desktopOpener());

    int failures = 0;
    const QUrl taken("https://example.com/a b");
    // Both calls return true, because the opener's exit code is known only later; the failure then
    // comes through the callback.
    EXPECT_TRUE(OpenUrl::open(taken, [&] { ++failures; }));
    EXPECT_TRUE(OpenUrl::open(QUrl("https://nobrowser.example/"), [&] { ++failures; }));
    ASSERT_TRUE(waitFor([&] { return failures == 1; }));
    // The two openers may finish in either order. Waiting for both log lines, then pumping, gives
    // a wrong second failure time to show.
    ASSERT_TRUE(waitFor([&] {
        QFile opened(log);
        return opened.open(QIODevice::ReadOnly) && opened.readAll().count('\n') == 2;
    }));
    pump();
    EXPECT_EQ(failures, 1);
    QFile opened(log);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // The space has to arrive as %20, not as a bare space.
    EXPECT_TRUE(opened.readAll().contains(taken.toString(QUrl::FullyEncoded).toUtf8() + '\n'));
}

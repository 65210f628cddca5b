/*
 * Works out the network status from the setting, or from the desktop when the setting is "system",
 * and announces changes. Desktop signals, a simulated switch and the start of monitoring all lead
 * to the same report, which compares the status with the last one announced. Nothing is announced
 * before monitoring starts.
 */
#include "Platform/Core/Reachability.h"

#include "Platform/Core/MainQueue.h"
#include "Platform/Core/Settings.h"

#include <QGuiApplication>
#include <QNetworkInformation>

namespace {

constexpr char kSetting[] = "device/network";
/// In the order of `Status`, which starts at -1.
const QStringList kSettingValues = {"system", "none", "cellular", "wifi"};

} // namespace

Reachability& Reachability::shared()
{
    static Reachability reachability;
    return reachability;
}

Reachability::Status Reachability::status()
{
    // "cellular" has index 2, so it gives 1, `Status::cellular`; "system" gives -1, `unknown`,
    // which hands the question to the desktop.
    const auto chosen = Status(kSettingValues.indexOf(Settings::choice(kSetting, kSettingValues)) - 1);
    return chosen == Status::unknown ? systemStatus() : chosen;
}

QString Reachability::statusText()
{
    switch (status()) {
    case Status::notReachable:
        return "Not Reachable";
    case Status::cellular:
        return "Reachable via WWAN";
    default:
        return "Reachable via WiFi";
    }
}

void Reachability::startMonitoring()
{
    m_isMonitoring = true;
    // `status` never returns `unknown`, so the report queued here always counts as a change.
    m_reported = Status::unknown;
    postToMain([this] { reportChange(); });
}

void Reachability::simulate(Status status)
{
    Settings::set(kSetting, kSettingValues[int(status) + 1]);
    reportChange();
}

Reachability::Status Reachability::systemStatus()
{
    // A headless run must not depend on the machine's connection.
    const bool isOnDesktop = QGuiApplication::platformName() != "offscreen";
    // The flag is set on the first call whatever comes of it, so loading is tried once and the
    // signals are not connected twice.
    if (!std::exchange(m_hasAskedSystem, true) && isOnDesktop &&
        QNetworkInformation::loadBackendByName(u"networkmanager")) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &Reachability::reportChange);
        connect(QNetworkInformation::instance(), &QNetworkInformation::transportMediumChanged, this,
                &Reachability::reportChange);
    }
    const QNetworkInformation* system = QNetworkInformation::instance();
    if (system && system->reachability() == QNetworkInformation::Reachability::Disconnected)
        return Status::notReachable;
    // Without a backend there is no instance, and the answer is Wi-Fi.
    const bool isCellular = system && system->transportMedium() == QNetworkInformation::TransportMedium::Cellular;
    return isCellular ? Status::cellular : Status::wifi;
}

void Reachability::reportChange()
{
    if (!m_isMonitoring)
        return;
    const Status current = status();
    // The new status is stored before the signal goes out, so a second desktop signal for the same
    // switch stays silent.
    if (std::exchange(m_reported, current) != current)
        emit changed(current);
}

#pragma once

#include <QObject>

/// Whether the device is online, and how. The setting "device/network" ("wifi", "cellular" or "none") decides;
/// with "system", the default, it is Wi-Fi unless the desktop says otherwise. Main thread only.
class Reachability : public QObject {
    Q_OBJECT

public:
    enum class Status { unknown = -1, notReachable = 0, cellular = 1, wifi = 2 };

    static Reachability& shared();

    Status status();
    bool isReachable() { return status() != Status::notReachable; }
    /// The status in words, for logs and reports.
    QString statusText();

    /// Reports the current status on the next turn of the main loop, and every change from then on.
    void startMonitoring();
    /// Changes the setting for this process, as if the user had switched networks.
    void simulate(Status status);

signals:
    void changed(Reachability::Status status);

private:
    Status systemStatus();
    void reportChange();

    bool m_isMonitoring = false;
    bool m_hasAskedSystem = false;
    Status m_reported = Status::unknown;
};

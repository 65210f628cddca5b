#pragma once

#include "Platform/UI/Screen.h"
#include "QFProductInit/QFProductInit.h"

namespace VersionUpdate {

/// Compares number by number. A missing number counts as 0, and so does a version that cannot be read.
bool isNewer(const QString& version, const QString& than);

/// Takes the answer of the launch's version check. A newer version is offered once a day, a forced one every time.
void handleVersionContent(bool isSuccess, const std::optional<QFVersionContent>& content);

/// The dialog has no way out unless the install type is "normal".
void showVersionView(const QFVersionContent& content);

} // namespace VersionUpdate

/// An update as the older form of the version check describes it.
struct QFUpdateModel {
    QString version;
    QString url;
    QString fullupdate;
    QString InstallType;
    QString installtype;
    QString changelog;
    QString openurl;
    QString updateurl;
};

/// A blank screen that does not close when it is asked to.
class QFNewVersionTipsController : public Screen {
public:
    void goBack() override {}
};

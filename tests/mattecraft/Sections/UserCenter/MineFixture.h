#pragma once

#include "Platform/Core/Settings.h"
#include "Platform/UI/Controls.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "QFShareLib/Records/LoginVocabulary.h"
#include "mattecraft/Sections/UserCenter/QFMineController.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "support/Account/AccountFixture.h"

/// Starts on the Mine tab, as a guest.
class MineFixture : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        showMine();
    }

    void showMine() { phone.showRoot(std::make_unique<NavigationController>(std::make_unique<QFMineController>())); }

    QFUserContent signInBy(QFLastLoginType type)
    {
        const QFUserContent account = signIn();
        storeLastLoginType(type);
        showMine();
        return account;
    }

    /// The texts of the toasts that are up, which are then hidden.
    static QStringList takeToasts()
    {
        QStringList texts;
        for (const Toast* toast : Toast::all())
            texts << toast->text();
        Toast::hideAll();
        return texts;
    }

    static QStringList toastOf(const QString& key) { return {QFLang(key)}; }

    /// What is shown in the middle of the text view's caret.
    QColor caretColorOf(const TextView* text)
    {
        const QRect caret = text->cursorRect().translated(text->viewport()->mapTo(&phone.window(), QPoint()));
        return phone.screenshot().pixelColor(caret.center());
    }

    /// Ticks the newest photos in the open picker, and confirms them.
    void pickPhotos(int count)
    {
        settle();
        for (int index = 0; index < count; ++index)
            phone.click("photoGrid_" + QString::number(index));
        phone.click("pickerDone");
        settle();
    }
};

class MainlandMineFixture : public MineFixture {
protected:
    MainlandMineFixture() { Settings::set("device/region", "CN"); }
};

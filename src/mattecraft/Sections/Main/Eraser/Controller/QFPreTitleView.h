#pragma once

#include "Platform/UI/Popup.h"
#include "Platform/UI/Screen.h"

/// The editor's title, named "cutoutType", which opens the menu "cutoutType_1" (people), "cutoutType_2" (objects) and
/// "cutoutType_3" (graphics). It starts hidden.
class QFPreTitleView : public View {
public:
    explicit QFPreTitleView(Screen& screen);

    /// The type to mark in the menu. With none it does not open.
    std::function<std::optional<int>()> currentType;
    /// Another type than that was chosen.
    std::function<void(int type)> onChoose;

private:
    class Arrow;

    /// The row of the title's picture, text and arrow.
    QWidget* makeTitleStackView(const QString& title);
    /// `imageName` with "_normal" and "_selected" names its two pictures.
    void addItem(const QString& title, const QString& imageName);
    void toggle();

    Arrow* m_arrow;
    PopupMenu* m_menu;
};

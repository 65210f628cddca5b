#pragma once

#include "Platform/UI/Controls.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Records/LoginVocabulary.h"

/// The classic screens' bar item, "loginBack" or "loginClose". It takes taps from well around its small picture.
class XXButton : public Button {
public:
    enum class Role { back, close };

    XXButton(QWidget* parent, Role role, Action onTap);
};

/// The grey, bordered sibling of the primary button.
Button* makeOutlinedButton(QWidget* parent, const QString& name, const QString& title, Action onTap);

/// The row "country" of an e-mail account: the name of the hub's country, which opens the picker.
class CountryRow : public QWidget {
public:
    /// The arrow after the name is that of the calling code unless `arrow` is given.
    CountryRow(QWidget* parent, const QFont& font, const QColor& color, const QImage& arrow = selectUpArrowImage());

    void refresh();

private:
    Button* m_button;
};

/// The strip of social logins, with the guest's link below them. It only reports the taps.
class QFThirdPartyLoginView : public QWidget {
public:
    static constexpr int kHeight = 150;

    QFThirdPartyLoginView(QWidget* parent, bool isHiddenToristLogin, const std::function<void(QFLoginType)>& didSelect);
};

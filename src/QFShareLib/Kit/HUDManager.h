#pragma once

#include "Platform/UI/View.h"

enum class QFHudProgressType { loading, text };

/// What the HUD of one declarative login screen shows. A screen may also set the fields and then `setPresented`.
class HUDManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString message;
    QFHudProgressType type = QFHudProgressType::text;

    bool isPresented() const { return m_isPresented; }
    void setPresented(bool isPresented);
    /// Shows it now and hides the HUD two seconds later, whatever that shows by then.
    void show(const QString& text, QFHudProgressType kind = QFHudProgressType::text);
    /// Shows the spinner until something hides or replaces it.
    void showLoading();

signals:
    void changed();

private:
    bool m_isPresented = false;
};

/// The spinner or the message, named "hudLoading" or "hudText". It is as large as what it shows.
class QFHUDPane : public View {
public:
    QFHUDPane(QWidget* parent, const HUDManager& hudManager);
};

/// Keeps a `QFHUDPane` over the middle of `content`, which owns it, while the manager is presented.
class HUDViewModifier : public QWidget {
public:
    HUDViewModifier(QWidget* content, HUDManager& hudManager);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void centerPane();

    QPointer<QFHUDPane> m_pane;
};

#pragma once

#include "Platform/UI/Screen.h"

/// A pane's way to the screen that shows it.
struct QFHostWrapper {
    QPointer<Screen> controller;
    /// The login was reached by way of the carrier's one-click page.
    bool jumpForSyLogin = false;

    /// Not so when that page failed to open.
    bool isOverOneClickPage() const;
    /// Ends the whole login, with the one-click page if there is one.
    void close() const;
};

/// Decides which pane shows. Panes do not stack: each starts afresh, in the place of the one before.
class LoginRoot {
public:
    explicit LoginRoot(bool jumpForSyLogin = false) : m_host{.jumpForSyLogin = jumpForSyLogin} {}
    virtual ~LoginRoot() = default;

    void showIn(Screen* controller);

protected:
    virtual QWidget* makePane(const QFHostWrapper& host) = 0;
    void replacePane();

private:
    QFHostWrapper m_host;
    QPointer<QWidget> m_pane;
};

/// The one screen of a declarative login.
class QFHostingController : public Screen {
public:
    explicit QFHostingController(std::unique_ptr<LoginRoot> rootView) : m_rootView(std::move(rootView)) {}

protected:
    void viewDidLoad() override;

private:
    const std::unique_ptr<LoginRoot> m_rootView;
};

#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

/// A headless application whose home, folders and settings are temporary, so that nothing of the user's is touched.
class Sandbox {
public:
    Sandbox(int& argc, char** argv);

    /// The addresses that the app has handed to other apps. None of them was really opened.
    static QList<QUrl>& openedUrls();

private:
    QTemporaryDir m_home;
    std::unique_ptr<QApplication> m_application;
};

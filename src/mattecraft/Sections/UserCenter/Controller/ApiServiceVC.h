#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// Presents our image-processing API to developers, with links to its prices and documents.
class ApiServiceVC : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;

private:
    Button* makeLinkButton(const QString& objectName, const QString& title, const ButtonLook& look,
                           const QString& path);
    QWidget* makeDocumentRow(const QString& objectName, const QString& title, const QString& path);
};

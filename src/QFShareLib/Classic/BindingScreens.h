#pragma once

#include "QFShareLib/Classic/AccountFormVC.h"
#include "QFShareLib/Records/QFUserContent.h"

// These follow a login that has succeeded. Binding is optional, so closing them reports success too.

/// Whether the app asks for bindings, and the hub's account lacks that contact.
bool shouldOfferBinding(std::optional<QString> QFUser::*contact);

class QFBindingPhoneViewController : public AccountFormVC {
public:
    QFBindingPhoneViewController() : AccountFormVC({QFLoginType::bindPhoneNumber}) {}

protected:
    void setupNavigationBar() override { addEscapeButton(addCloseButton()); }
    void setupUI() override;
    void startLogin() override;
    void actionForNavBack() override;
};

class QFBindingEmailViewController : public QFBaseLoginVC {
protected:
    void setupNavigationBar() override { addEscapeButton(addCloseButton()); }
    void setupUI() override;
    void startLogin() override;
    void actionForNavBack() override;
};

#pragma once

#include "QFShareLib/Classic/AccountFormVC.h"

/// The mainland's first screen: a phone number and a verification code, the social logins and the guest's.
class QFPasswordLessLoginVC : public AccountFormVC {
public:
    explicit QFPasswordLessLoginVC(ClassicLogin login);
    ~QFPasswordLessLoginVC() override;

protected:
    void setupUI() override;
    void startLogin() override;
    void actionForNavBack() override;

private:
    int stripOffset() const;
};

/*
 * Supplies the common library with its app key and AES key, reading the settings at each call.
 */
#pragma once

#include "Platform/Core/Settings.h"
#include "QFCommonTools/QFCommonTools.h"

class CommonConfig : public QFCommonConfigManager {
public:
    QString appKey() const override { return Settings::required("app/key"); }
    QString aesKey() const override { return Settings::required("app/aes_key"); }
};

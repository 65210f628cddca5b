#pragma once

#include <QVariantMap>

// These let a model archive and list itself through its `Q_PROPERTY`s. Only what the object's own class declares
// counts, not what it inherits.

void qf_encode(const QObject& object, QVariantMap& archive);
void qf_decode(QObject& object, const QVariantMap& archive);

QStringList getAllProperties(const QObject& object);
/// Also prints each with its number of arguments and its signature.
QStringList getAllMethods(const QObject& object);
/// Without the properties that hold no value.
QVariantMap getAllPropertiesAndVaules(const QObject& object);

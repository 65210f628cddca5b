/*
 * Copies a QObject's declared properties to and from a map through its meta-object, with the
 * property names as keys. Encoding, decoding and the value listing all rest on `getAllProperties`,
 * so they cover the same set.
 */
#include "mattecraft/Utils/Extensions/QFCoding.h"

#include <QMetaProperty>

void qf_encode(const QObject& object, QVariantMap& archive)
{
    for (const QString& name : getAllProperties(object))
        archive[name] = object.property(name.toUtf8());
}

void qf_decode(QObject& object, const QVariantMap& archive)
{
    // A name missing from the archive yields an invalid QVariant, which resets the property or
    // gives it its type's default; the old value is not kept.
    for (const QString& name : getAllProperties(object))
        object.setProperty(name.toUtf8(), archive.value(name));
}

QStringList getAllProperties(const QObject& object)
{
    const QMetaObject& type = *object.metaObject();
    QStringList names;
    // Indices below the offset belong to base classes: QObject's own `objectName` is 0, so a
    // direct subclass starts at 1.
    for (int index = type.propertyOffset(); index < type.propertyCount(); ++index)
        names << type.property(index).name();
    return names;
}

QStringList getAllMethods(const QObject& object)
{
    // The receiver and the method's name count as arguments.
    constexpr int kImplicitArguments = 2;
    const QMetaObject& type = *object.metaObject();
    QStringList names;
    for (int index = type.methodOffset(); index < type.methodCount(); ++index) {
        const QMetaMethod method = type.method(index);
        names << method.name();
        qDebug("方法名：%s,参数个数：%d,编码方式：%s", method.name().constData(),
               method.parameterCount() + kImplicitArguments, method.methodSignature().constData());
    }
    return names;
}

QVariantMap getAllPropertiesAndVaules(const QObject& object)
{
    QVariantMap values;
    qf_encode(object, values);
    values.removeIf([](const QVariantMap::iterator& entry) { return entry->isNull(); });
    return values;
}

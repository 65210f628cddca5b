/*
 * Gives GoogleTest's value printer an overload of `PrintTo` for a set of Qt's types, written as
 * QDebug shows them. GoogleTest finds the overloads by argument-dependent lookup, so they stand in
 * the global namespace beside Qt's types. One macro generates them and is undefined at the end.
 */
#pragma once

#include <QColor>
#include <QDebug>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QUrl>

#include <ostream>

/// Lets GoogleTest print Qt's values in place of their bytes.
#define MC_PRINT_WITH_QDEBUG(Type)                                                                                     \
    inline void PrintTo(const Type& value, std::ostream* stream)                                                       \
    {                                                                                                                  \
        *stream << QDebug::toString(value).toStdString();                                                              \
    }

// A type that is missing here falls back to GoogleTest's own printing.
MC_PRINT_WITH_QDEBUG(QByteArray)
MC_PRINT_WITH_QDEBUG(QColor)
MC_PRINT_WITH_QDEBUG(QImage)
MC_PRINT_WITH_QDEBUG(QJsonArray)
MC_PRINT_WITH_QDEBUG(QJsonObject)
MC_PRINT_WITH_QDEBUG(QJsonValue)
MC_PRINT_WITH_QDEBUG(QPoint)
MC_PRINT_WITH_QDEBUG(QPointF)
MC_PRINT_WITH_QDEBUG(QRect)
MC_PRINT_WITH_QDEBUG(QRectF)
MC_PRINT_WITH_QDEBUG(QSize)
MC_PRINT_WITH_QDEBUG(QSizeF)
MC_PRINT_WITH_QDEBUG(QString)
MC_PRINT_WITH_QDEBUG(QUrl)

#undef MC_PRINT_WITH_QDEBUG

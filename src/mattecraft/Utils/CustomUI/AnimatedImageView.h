#pragma once

#include "Platform/UI/View.h"

#include <QImageReader>

/// Plays resources/animations/<name>.gif over and over while it is visible.
class AnimatedImageView : public ImageView {
public:
    AnimatedImageView(QWidget* parent, const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showNextFrame();

    const QString m_path;
    QImageReader m_reader;
    Timer m_timer;
};

#pragma once

#include "Platform/UI/View.h"

/// The maker's grey page. Once it has a subject it shows the photo area, named "photoArea", in which a drag anywhere
/// on the page moves the subject and a pinch scales it.
class IDPhotoStage : public View {
public:
    explicit IDPhotoStage(QWidget* parent);

    /// Gives the photo area the output's shape and fits the subject into it.
    void layoutPreview(QSizeF output, const QImage& subject);
    /// Puts "widthIndicator" above the photo area and "heightIndicator" right of it.
    void addSizeIndicators(const QString& width, const QString& height);
    void setColors(const QStringList& colors);

    ImageView* cutoutImageView() const { return m_cutoutImageView; }
    /// In points, with the fractions that a widget's geometry would lose.
    QSizeF areaSize() const { return m_areaSize; }
    QRectF subjectFrame() const { return m_subjectFrame; }

private:
    void placeSubject(const QRectF& frame);
    void scaleSubject(double factor);

    ImageView* m_backgroundImageView;
    ImageView* m_cutoutImageView;
    QSizeF m_areaSize;
    QRectF m_subjectFrame;
};

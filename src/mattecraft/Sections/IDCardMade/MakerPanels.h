#pragma once

#include "Platform/UI/View.h"

class QFImageSelectedCollectionViewCell;

class QFCardPassSelectedItemDelegate {
public:
    virtual ~QFCardPassSelectedItemDelegate() = default;

    /// The hexadecimal colours of the top and the bottom.
    virtual void passSelectedItem(const QStringList& colors) = 0;
};

/// The six backgrounds of an ID photo, spread over the screen's width. They are named "idColor_0" to "idColor_5".
class QFCardBottomCollectionView : public QWidget {
public:
    static constexpr int kBlue = 0;
    static constexpr int kWhite = 1;

    explicit QFCardBottomCollectionView(QWidget* parent);

    /// Marks the cell and tells the delegate, as a tap does.
    void selectItem(int index);

    QFCardPassSelectedItemDelegate* delegate = nullptr;

private:
    QList<QFImageSelectedCollectionViewCell*> m_cells;
};

/// Hexadecimal colours from top to bottom, at one pixel per point.
QImage backgroundImage(const QStringList& colors, QSizeF size);

/// A dimension line with a tick at each end, broken in the middle for the text.
QImage makeSizeIndicatorImage(const QString& text, double length, double height);

/// Shows a sad face over the message, in the middle of the view, for 2 s.
void showFailureToast(const QString& message, QWidget* view);

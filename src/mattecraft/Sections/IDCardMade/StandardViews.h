#pragma once

#include "Platform/UI/View.h"

struct QFIDPhotoModel;

/// A transparent view that draws soft shadows under those of its children that are cards.
class CardHolder : public QWidget {
public:
    /// White, with the corners that the shadows follow.
    static Backdrop cardBackdrop();

    void addShadow(QWidget* card, QPoint offset, double opacity = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shadow {
        QWidget* card;
        QPoint offset;
        double opacity;
    };

    QList<Shadow> m_shadows;
};

/// A standard's row: its name over its sizes, on a card.
class QFIDPhotoCell : public CardHolder {
public:
    static constexpr int kHeight = 96;

    QFIDPhotoCell();

    void configure(const QFIDPhotoModel& standard);

private:
    View* m_backView;
    Label* m_titleLabel;
    Label* m_detailLabel;
};

/// The grey box of a search: the magnifying glass, then `content`, which it adopts.
View* makeSearchBox(QWidget* parent, QWidget* content, int rightMargin);

/// The heading over the popular standards.
Label* makePopularCaption(QWidget* parent, QPoint position);

inline constexpr QColor kSearchPlaceholderColor(0x9B, 0x9B, 0x9B);

#pragma once

#include "Platform/UI/Controls.h"

#include <QUrlQuery>

/// The app's name and motto, above the cards.
class QFHomeHeaderView : public QWidget {
    Q_OBJECT
public:
    static int preferredHeight();

    explicit QFHomeHeaderView(QWidget* parent);
};

/// What a large card says and shows. The last two are image names.
struct FeatureCard {
    QString title;
    QString detailTitle;
    QString background;
    QString rightCornerImage;
};

/// The large card of one main feature.
class QFHomeTypeTableViewCell : public Button {
    Q_OBJECT
public:
    static double height(const FeatureCard& card);

    QFHomeTypeTableViewCell(QWidget* parent, const QString& objectName, const FeatureCard& card, Action onTap);
};

/// The row of three small cards.
class QFHomeEntranceTableViewCell : public QWidget {
    Q_OBJECT
public:
    enum Tag { idPhoto = 10, retouch, photoClear };

    QFHomeEntranceTableViewCell(QWidget* parent, std::function<void(Tag)> entranceBlock);

    /// In points, such as 105 on a screen 375 wide.
    static double cardWidth();
    /// The card's height and the room around it: 140.38 on a screen 414 wide.
    static double rowHeight();

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A plain card with a picture, a title and an arrow, whose measures follow the screen's height.
class QFHomeCell : public QWidget {
    Q_OBJECT
public:
    explicit QFHomeCell(QWidget* parent);

    View* const backView;
    ImageView* const eraserImageView;
    Label* const titleLabel;
    ImageView* const arrowImageView;
};

struct QueryParameters {
    QUrlQuery queryItems;
};

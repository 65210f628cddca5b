/*
 * Lays out a title, a description, the stars and a comment box in one column, and passes the
 * comment on through editBlock. Loading creates the views and ends in the default mode; after that
 * an owner sets ratingMode and calls applyRatingMode, which changes only texts and visibility. The
 * labels and the box are null until the view has loaded, so applyRatingMode must not run earlier.
 */
#include "mattecraft/Sections/UserCenter/Controller/RatingViewController.h"

#include "Platform/UI/Gestures.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Sections/UserCenter/View/QFMaxCountTextView.h"
#include "mattecraft/Widgets/StarRatingView.h"

#include <cstdio>

namespace {

constexpr int kLongestComment = 300;

StarRatingView* makeStars(QWidget* parent)
{
    auto* stars = named(new StarRatingView(parent), "stars");
    StarRatingSettings settings = stars->settings();
    settings.starSize = 30;
    settings.empty.image = imageNamed("comment_start_empty");
    settings.filled.image = imageNamed("comment_start_full");
    // The settings above are a local copy, so the changes reach the stars only through this call.
    stars->setSettings(settings);
    return stars;
}

} // namespace

RatingViewController::~RatingViewController()
{
    std::puts("RatingViewController is deinit");
}

void RatingViewController::viewDidLoad()
{
    m_titleLabel = makeParagraph(this, {}, systemFont(18, QFont::Medium));
    m_descLabel = makeParagraph(this, {}, systemFont(14), kGreyText);
    m_commentBox = new View(this, {QColor(0xF6F6F6), 8});
    m_commentBox->setFixedHeight(100);
    m_commentTextField = new LimitedTextView(m_commentBox, "comment", kLongestComment);
    m_commentTextField->setPlaceholderText(QFLang("key_inputFeedback"));
    m_commentTextField->setAccessibleName(QFLang("key_inputFeedback"));
    m_commentTextField->setTintColor(QColor(0x666666));
    m_commentTextField->didChange = [this] { reportComment(); };
    makeColumn(m_commentBox, 0, {6, 6, 6, 6})->addWidget(m_commentTextField);

    QVBoxLayout* column = makeColumn(this, 12, {20, 24, 20, 20});
    for (Label* label : {m_titleLabel, m_descLabel}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addWidget(makeStars(this), 0, Qt::AlignHCenter);
    column->addWidget(m_commentBox);
    column->addStretch();

    // Also a tap on the stars, which take their own, ends the comment.
    addTapGesture(this, [this](QPointF point) {
        // A hidden box keeps its last geometry in Qt, so the geometry alone could take a tap on
        // its old place for one inside it. Only a tap within the visible box leaves the focus
        // alone.
        if (!m_commentBox->isVisible() || !m_commentBox->geometry().contains(point.toPoint()))
            PhoneWindow::shared().resetFocus();
    });

    ratingMode = QFRatingMode::defaultMode;
    applyRatingMode();
    // The field is still empty here, so the first report is false with an empty text, and a
    // listener need not wait for typing to know the state.
    reportComment();
}

void RatingViewController::applyRatingMode()
{
    const bool asksForComment = ratingMode == QFRatingMode::lowScoreWithCommentMode;
    const bool thanks = ratingMode == QFRatingMode::fullScoreMode;
    m_titleLabel->setText(QFLang(asksForComment ? "key_suggestions" : thanks ? "key_thank" : "key_likeCutout"));
    m_descLabel->setText(QFLang(thanks ? "key_appComment" : "key_starRating"));
    m_descLabel->setHidden(asksForComment);
    // A Qt layout gives a hidden widget no room, so the column closes up in the two modes without
    // a comment.
    m_commentBox->setHidden(!asksForComment);
}

void RatingViewController::reportComment()
{
    const QString comment = m_commentTextField->toPlainText();
    notify(editBlock, !comment.isEmpty(), comment);
}

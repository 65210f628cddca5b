#pragma once

#include "Platform/UI/Screen.h"

class LimitedTextView;

enum class QFRatingMode { defaultMode, fullScoreMode, lowScoreWithCommentMode };

/// The content of a dialog that asks for stars and, in one of its modes, for a comment.
class RatingViewController : public Screen {
    Q_OBJECT
public:
    ~RatingViewController() override;

    /// Shows the texts of `ratingMode`, once the view has loaded.
    void applyRatingMode();

    /// Loading the view sets it to `defaultMode`.
    QFRatingMode ratingMode = QFRatingMode::defaultMode;
    /// Hears the comment when the view has loaded, and after each change.
    std::function<void(bool hasComment, const QString& comment)> editBlock;

protected:
    void viewDidLoad() override;

private:
    void reportComment();

    Label* m_titleLabel = nullptr;
    Label* m_descLabel = nullptr;
    View* m_commentBox = nullptr;
    LimitedTextView* m_commentTextField = nullptr;
};

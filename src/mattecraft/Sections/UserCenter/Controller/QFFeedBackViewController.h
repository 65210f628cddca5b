#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

class Label;
class ListView;
class QSpacerItem;
struct Asset;

/// A description, up to six photos and an e-mail address, which go to us together with the logs.
class QFFeedBackViewController : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;
    void viewDidLayout() override;

private:
    QWidget* makeDescriptionCard();
    QWidget* makeImageGrid();
    QWidget* makeEmailCard();
    void updateImageGrid();
    void didSelectItem(int index);
    /// One after the other, which keeps their order and only one whole photo in memory.
    void didFinishPicking(const QList<Asset>& assets);
    void addPickedImage(const QImage& image);
    void removeImage(int index);
    void showImagePreview(int index);
    void sendFeedback();
    void finishSending(bool isSuccess);

    QList<QImage> m_images;
    bool m_isSending = false;
    TextView* m_feedbackTextView = nullptr;
    ListView* m_collectionView = nullptr;
    Label* m_tipsLabel = nullptr;
    QSpacerItem* m_emailGap = nullptr;
    TextField* m_emailInputTextField = nullptr;
    Button* m_sendFeedbackBtn = nullptr;
};

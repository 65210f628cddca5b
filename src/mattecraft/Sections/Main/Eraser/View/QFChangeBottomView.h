#pragma once

#include "Platform/UI/Popup.h"

class QFChangeBottomViewDelegate {
public:
    virtual void actionForManual() = 0;
    virtual void actionForBackground() = 0;
    virtual void actionForBeauty() = 0;
    virtual void actionForWhitening() = 0;
    virtual void actionForCutSize() = 0;
    virtual void actionForMore() = 0;

protected:
    ~QFChangeBottomViewDelegate() = default;
};

/// The editor's tool bar. It reaches the screen's lower edge and keeps its buttons clear of the inset. They are named
/// "manualBtn", "backgroundBtn", "beautyBtn", "whiteningBtn", "cutSizeBtn" and "moreBtn".
class QFChangeBottomView : public View {
public:
    /// In the white-background style the size button comes first. `parent` also hosts the tip bubble.
    QFChangeBottomView(QWidget* parent, bool isWhiteImageStyle);

    Button* manualBtn() const { return m_manualBtn; }
    TipBubble* popupView() const { return m_popupView; }
    /// Shows `popupView` over the size button, until the user presses anywhere.
    void showPopupView();

    /// Collapses the whitening button, or brings it back. Asking for the state that it has changes nothing.
    void setWhiteningHidden(bool isHidden);

    /// The bar's owner, which outlives it.
    QFChangeBottomViewDelegate* delegate = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Button* addTool(const QString& name, const QString& title, const QString& imageName,
                    void (QFChangeBottomViewDelegate::*action)());
    void arrange();

    QList<Button*> m_tools;
    Button* m_manualBtn;
    Button* m_whiteningBtn;
    Button* m_cutSizeBtn;
    TipBubble* m_popupView;
    /// How much of a button's width the whitening button has.
    double m_whiteningShare = 1;
    bool m_isWhiteningHidden = false;
    Animation m_collapse;
};

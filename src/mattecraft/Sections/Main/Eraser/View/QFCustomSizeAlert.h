#pragma once

#include "Platform/UI/Modal.h"

/// Asks for a width and a height in pixels. Present it; it focuses its first field and dismisses itself. Its controls
/// are "customWidth", "customHeight", "customSizeCancel" and "customSizeConfirm".
class QFCustomSizeAlert : public ModalScreen {
public:
    QFCustomSizeAlert();

    QWidget* dialogView() const { return content(); }
    TextField* field() const { return m_width; }

    /// Both are from 1 to 9999.
    std::function<void(int width, int height)> completeHandle;

protected:
    void viewDidAppear() override;

private:
    TextField* makeField(const QString& name, const QString& placeholder);
    bool isComplete() const;
    void confirm();

    TextField* m_width = nullptr;
    TextField* m_height = nullptr;
    Button* m_confirm = nullptr;
};

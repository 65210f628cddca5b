/*
 * Shows one login pane at a time: viewDidLoad makes the column that replacePane adds to, then
 * showIn stores the controller and puts in the first pane.
 */
#include "QFShareLib/Declarative/QFHostingController.h"

#include "Platform/Sdk/Login/CarrierSdk.h"

bool QFHostWrapper::isOverOneClickPage() const
{
    // A controller that is already destroyed reads as null and gives false, so close() then does
    // nothing.
    return jumpForSyLogin && controller && CarrierSdk::shared().isAuthorizationPage(controller->presentingScreen());
}

void QFHostWrapper::close() const
{
    if (isOverOneClickPage())
        CarrierSdk::shared().closePage();
    else if (controller)
        controller->dismiss();
}

void LoginRoot::showIn(Screen* controller)
{
    m_host.controller = controller;
    replacePane();
}

void LoginRoot::replacePane()
{
    // Else the focus of a field that goes would jump to the next pane.
    m_host.controller->setFocus();
    discard(m_pane);
    m_pane = makePane(m_host);
    m_host.controller->layout()->addWidget(m_pane);
    m_pane->show();
}

void QFHostingController::viewDidLoad()
{
    setBackground(Qt::white);
    makeColumn(this);
    m_rootView->showIn(this);
}

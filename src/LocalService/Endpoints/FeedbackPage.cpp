#include "LocalService/Pages.h"
#include "LocalService/Service.h"

namespace LocalService {

namespace {

void addFeedbackPage(Service& service)
{
    service.route("GET", "/feedback-form",
                  servePage({"More tools",
                             {"Is there a tool that you miss in the editor? We would like to hear of it.",
                              "Write to us under <b>Feedback</b>, in the last tab of the home screen."}},
                            {"更多工具",
                             {"编辑器里还缺少你想要的工具吗？欢迎告诉我们。",
                              "请在首页最后一个标签页的<b>意见反馈</b>中留言。"}}));
    service.addSetting("pages/feedback_form_mainland", service.url("/feedback-form?region=cn"));
    service.addSetting("pages/feedback_form_overseas", service.url("/feedback-form"));
}

const EndpointGroup group(addFeedbackPage);

} // namespace

} // namespace LocalService

/*
 * Installs its own handlers into MessageService for as long as it lives, recording each message
 * box in one list and each notice in another, and answering questions from a queue of prepared
 * results. The destructor puts back the handlers it replaced, so recorders that nest must end in
 * the reverse order of their creation.
 */
#include "messageservice.h"

#include <QStringList>

MessageRecorder::MessageRecorder()
{
    // The lambda captures this; the recorder cannot be copied, and its destructor removes the
    // lambda before the object goes away.
    m_previous = MessageService::setHandler([this](const MessageService::Message &message) {
        m_messages.append(message);
        if (onMessage)
            onMessage(message);
        // An OK box leaves the queued answers untouched; only questions use them up.
        if (message.buttons == MessageService::Ok)
            return MessageService::ResultOk;
        return m_answers.isEmpty() ? MessageService::ResultNo : m_answers.dequeue();
    });
    m_previousNotice = MessageService::setNoticeHandler(
        [this](const MessageService::Message &message) { m_notices.append(message); });
}

MessageRecorder::~MessageRecorder()
{
    // An empty previous handler brings back the modal box, because show() falls back to it when no
    // handler is set.
    MessageService::setHandler(std::move(m_previous));
    MessageService::setNoticeHandler(std::move(m_previousNotice));
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    result.reserve(m_messages.size());
    for (const auto &message : m_messages)
        result.append(message.text);
    return result;
}

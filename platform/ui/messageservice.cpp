#include "messageservice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// An empty handler stands for the modal message box.
MessageService::Handler &currentHandler()
{
    static MessageService::Handler handler;
    return handler;
}

QMessageBox::Icon boxIcon(MessageService::Icon icon)
{
    switch (icon) {
    case MessageService::Exclamation:
        return QMessageBox::Warning;
    case MessageService::Information:
        return QMessageBox::Information;
    case MessageService::Question:
        return QMessageBox::Question;
    case MessageService::Stop:
        return QMessageBox::Critical;
    case MessageService::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

// The text as the box shows it: a carriage return, alone or before a line
// feed, breaks the line.
QString boxText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MessageService::Result showModal(const MessageService::Message &message)
{
    const bool question = message.buttons != MessageService::Ok;
    const bool cancel = message.buttons == MessageService::YesNoCancel;
    // Without a widget application there is nothing to show the box on; the
    // answer is then the safe one: OK for a notice, No for a question, Cancel
    // where that is offered.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return cancel ? MessageService::ResultCancel : question ? MessageService::ResultNo : MessageService::ResultOk;

    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (question)
        buttons = cancel ? (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) : (QMessageBox::Yes | QMessageBox::No);
    QMessageBox box(boxIcon(message.icon), message.title, boxText(message.text), buttons,
                    QApplication::activeWindow());
    // Messages carry names and titles from the database: never rich text.
    box.setTextFormat(Qt::PlainText);
    if (question) {
        box.setDefaultButton(message.buttons == MessageService::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(cancel ? QMessageBox::Cancel : QMessageBox::No);
    }
    const int answer = box.exec();
    if (!question)
        return MessageService::ResultOk;
    if (answer == QMessageBox::Yes)
        return MessageService::ResultYes;
    return answer == QMessageBox::Cancel ? MessageService::ResultCancel : MessageService::ResultNo;
}

} // namespace

MessageService::Result MessageService::show(const QString &title, const QString &text, Icon icon,
                                            Buttons buttons)
{
    const Message message{text, title, icon, buttons};
    // A copy, so that a handler may replace itself while it runs.
    const Handler handler = currentHandler();
    return handler ? handler(message) : showModal(message);
}

MessageService::Handler MessageService::setHandler(Handler handler)
{
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

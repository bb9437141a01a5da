#include "messageservice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

// An empty handler stands for the modal message box.
MessageService::Handler &currentHandler()
{
    static MessageService::Handler handler;
    return handler;
}

MessageService::NoticeHandler &currentNoticeHandler()
{
    static MessageService::NoticeHandler handler;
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

// The window a notice belongs to: the active one, else a shown one.
QWidget *noticeOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible() && w->isWindow() && !qobject_cast<QMessageBox *>(w))
            return w;
    return nullptr;
}

void showNotice(const MessageService::Message &message, bool waited = false)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app) {
        qWarning().noquote() << message.title + QStringLiteral(": ") + boxText(message.text);
        return;
    }
    // Owned by the window the user works in, so that it stays in front of it
    // and goes with it. Before any window is shown (a connection opened while
    // the program starts) it waits for the first one, once.
    QWidget *owner = noticeOwner();
    if (!owner && !waited) {
        QTimer::singleShot(0, app, [message]() { showNotice(message, true); });
        return;
    }
    auto *box = new QMessageBox(boxIcon(message.icon), message.title, boxText(message.text), QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    if (!owner)
        QObject::connect(app, &QCoreApplication::aboutToQuit, box, &QObject::deleteLater);
    box->show();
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

void MessageService::notify(const QString &title, const QString &text, Icon icon)
{
    const Message message{text, title, icon, Ok};
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Windows belong to the user-interface thread.
        QMetaObject::invokeMethod(app, [title, text, icon]() { notify(title, text, icon); }, Qt::QueuedConnection);
        return;
    }
    const NoticeHandler handler = currentNoticeHandler();
    if (handler)
        handler(message);
    else
        showNotice(message);
}

MessageService::NoticeHandler MessageService::setNoticeHandler(NoticeHandler handler)
{
    NoticeHandler previous = std::move(currentNoticeHandler());
    currentNoticeHandler() = std::move(handler);
    return previous;
}

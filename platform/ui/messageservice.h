#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

// The one service through which the system shows message boxes. Tests install
// a MessageRecorder so that nothing ever blocks on a modal box.
class MessageService
{
public:
    enum Icon { NoIcon, Exclamation, Information, Question, Stop };
    // YesNoDefaultNo: a question whose safe answer is No (Enter answers No).
    enum Buttons { Ok, YesNo, YesNoDefaultNo, YesNoCancel };
    // The answers carry the values the system's code compares them with.
    enum Result { ResultOk = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

    struct Message
    {
        QString text;
        QString title;
        Icon icon = NoIcon;
        Buttons buttons = Ok;
    };

    using Handler = std::function<Result(const Message &)>;
    using NoticeHandler = std::function<void(const Message &)>;

    // Shows a message box and returns the button chosen. The title is the
    // calling component's application title ("Quorvia" for the registration
    // tree control, "QuorvARV" for the report viewer control).
    static Result show(const QString &title, const QString &text, Icon icon = NoIcon,
                       Buttons buttons = Ok);

    // Replaces the handler (nullptr restores the modal QMessageBox); returns the previous one.
    static Handler setHandler(Handler handler);

    // Tells the user something that needs no answer and must not stop the
    // work: a box with an OK button that leaves the other windows usable and
    // does not take the keyboard from them. Returns at once. Without a widget
    // application the text goes to the program's log (standard error).
    static void notify(const QString &title, const QString &text, Icon icon = Information);
    // Replaces the notice handler (nullptr restores the box); returns the previous one.
    static NoticeHandler setNoticeHandler(NoticeHandler handler);
};

// Captures every message shown while it lives and answers questions from a
// queue (ResultNo when the queue is empty, ResultOk for OK boxes). Notices
// (MessageService::notify) are kept apart from the message boxes.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void queueAnswer(MessageService::Result answer) { m_answers.enqueue(answer); }
    const QList<MessageService::Message> &messages() const { return m_messages; }
    QStringList texts() const;
    const QList<MessageService::Message> &notices() const { return m_notices; }
    void clear()
    {
        m_messages.clear();
        m_notices.clear();
    }
    // Called for every message after it is recorded (for example to check the
    // mouse pointer at that moment).
    std::function<void(const MessageService::Message &)> onMessage;

private:
    QList<MessageService::Message> m_messages;
    QList<MessageService::Message> m_notices;
    QQueue<MessageService::Result> m_answers;
    MessageService::Handler m_previous;
    MessageService::NoticeHandler m_previousNotice;
};

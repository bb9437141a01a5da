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

    // Shows a message box and returns the button chosen. The title is the
    // calling component's application title ("Quorvia" for the registration
    // tree control, "QuorvARV" for the report viewer control).
    static Result show(const QString &title, const QString &text, Icon icon = NoIcon,
                       Buttons buttons = Ok);

    // Replaces the handler (nullptr restores the modal QMessageBox); returns the previous one.
    static Handler setHandler(Handler handler);
};

// Captures every message shown while it lives and answers questions from a
// queue (ResultNo when the queue is empty, ResultOk for OK boxes).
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
    void clear() { m_messages.clear(); }
    // Called for every message after it is recorded (for example to check the
    // mouse pointer at that moment).
    std::function<void(const MessageService::Message &)> onMessage;

private:
    QList<MessageService::Message> m_messages;
    QQueue<MessageService::Result> m_answers;
    MessageService::Handler m_previous;
};

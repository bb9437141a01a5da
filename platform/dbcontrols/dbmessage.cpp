/*
 * Shows the pack's message boxes through MessageService, each titled with the application's
 * display name. confirm() is true only for ResultYes, so any other outcome counts as No.
 */
#include "dbmessage.h"

#include "messageservice.h"

#include <QGuiApplication>

void DbMessage::error(const QString &text)
{
    MessageService::show(QGuiApplication::applicationDisplayName(), text, MessageService::Exclamation);
}

void DbMessage::notice(const QString &text)
{
    MessageService::show(QGuiApplication::applicationDisplayName(), text, MessageService::Information);
}

bool DbMessage::confirm(const QString &text)
{
    return MessageService::show(QGuiApplication::applicationDisplayName(), text, MessageService::Question,
                                MessageService::YesNo)
           == MessageService::ResultYes;
}

#pragma once

#include "messageservice.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class TADOConnection;
class TADOQuery;
class TDataSource;

// A window with the fixture database's Person rows behind a data source,
// as a designed form has them: a shared connection, a query (closed) over
// "SELECT * FROM Person ORDER BY ID" and a data source; message boxes are
// recorded while it lives.
class PersonForm
{
public:
    PersonForm();
    ~PersonForm();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QWidget *window() const { return m_window.get(); }
    TADOConnection *connection() const { return m_conn; }
    TADOQuery *query() const { return m_query; }
    TDataSource *source() const { return m_source; }
    MessageRecorder &messages() const { return *m_messages; }
    QString file() const { return m_file; }
    // One value read straight from the file.
    QString db(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    QString m_file;
    QString m_error;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QWidget> m_window;
    TADOConnection *m_conn = nullptr;
    TADOQuery *m_query = nullptr;
    TDataSource *m_source = nullptr;
    bool m_valid = false;
};

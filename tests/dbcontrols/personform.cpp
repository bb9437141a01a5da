/*
 * Assembles the test form: it builds the fixture file in a temporary directory, then creates a
 * connection, a query over Person and a data source with the window as parent, wired source to
 * query to connection. The fixture's success is only recorded, not acted on, and the destructor
 * tears down the window before the message recorder.
 */
#include "personform.h"

#include "dbfixture.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "tdatasource.h"

// m_file uses m_dir, so m_dir must stay declared before m_file in the class.
PersonForm::PersonForm()
    : m_file(m_dir.filePath(QStringLiteral("person.db")))
    , m_messages(std::make_unique<MessageRecorder>())
    , m_window(std::make_unique<QWidget>())
{
    // A failed fixture does not stop construction; callers check isValid() and error().
    m_valid = DbFixture::create(m_file, &m_error);
    m_conn = new TADOConnection(m_window.get());
    m_conn->setConnectionString(DbFixture::connectionString(m_file));
    m_query = new TADOQuery(m_window.get());
    m_query->setObjectName(QStringLiteral("FQuery"));
    m_query->setConnection(m_conn);
    m_query->setSqlText(QStringLiteral("SELECT * FROM Person ORDER BY ID"));
    m_source = new TDataSource(m_window.get());
    m_source->setDataSet(m_query);
}

PersonForm::~PersonForm()
{
    // The window, parent of the three components, goes before the recorder, so the recorder is
    // still alive while the window is destroyed.
    m_window.reset();
    m_messages.reset();
}

QString PersonForm::db(const QString &sql) const
{
    return DbFixture::scalar(m_file, sql);
}

/*
 * Edits a data-link connection text in a dialog. A provider box picks one of two stacked pages: an
 * SQLite file, or a PostgreSQL host, port and database. A login section with user, password and a
 * save-password box is shown for PostgreSQL only. setConnectionString parses a text into the
 * editors and keeps three things aside: the items the dialog does not edit, the password's
 * protected form and the raw Persist Security Info value. connectionString rebuilds the text from
 * the editors plus those, and accept refuses a result whose password cannot be protected.
 */
#include "datalinkdialog.h"

#include "adoconnection.h"
#include "connectionstring.h"
#include "messageservice.h"
#include "protect.h"
#include "trainingdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Item data of the provider box: provider() returns one of these two, connectionString writes it
// as the Provider item, and only kSqlite selects the file page.
const QString kSqlite = QStringLiteral("SQLite");
const QString kPostgres = QStringLiteral("PostgreSQL");

// Items that the dialog edits itself; every other item is carried over.
bool isEditedItem(const QString &name)
{
    // Compared case-insensitively. An item listed here is dropped from the carried-over rest, so a
    // host written as Server or a user written as UID comes back under the dialog's own key (Host,
    // User ID) rather than twice.
    static const QStringList names = {QStringLiteral("Provider"), QStringLiteral("Data Source"),
                                      QStringLiteral("Host"),     QStringLiteral("Server"),
                                      QStringLiteral("Port"),     QStringLiteral("Database"),
                                      QStringLiteral("Initial Catalog"), QStringLiteral("User ID"),
                                      QStringLiteral("UID"),      QStringLiteral("User"),
                                      QStringLiteral("Persist Security Info")};
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    // Password item names are decided by ConnectionString, so every spelling it accepts is also
    // left to the dialog.
    return ConnectionString::isPasswordItem(name);
}
} // namespace

DataLinkDialog::DataLinkDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Data Link Properties"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QFormLayout;
    m_provider = new QComboBox(this);
    m_provider->setObjectName(QStringLiteral("providerBox"));
    // Index 0 is SQLite and 1 is PostgreSQL; setProvider chooses by these indexes, and the page
    // stack below is built in the same order.
    m_provider->addItem(tr("SQLite database file"), kSqlite);
    m_provider->addItem(tr("PostgreSQL server"), kPostgres);
    top->addRow(tr("&Provider:"), m_provider);
    layout->addLayout(top);

    // Page 0 holds the file editors and page 1 the server editors; providerChanged shows the page
    // whose index matches the provider.
    m_pages = new QStackedWidget(this);
    // SQLite page
    auto *sqlitePage = new QWidget(m_pages);
    auto *sqliteForm = new QFormLayout(sqlitePage);
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(sqlitePage);
    m_file->setObjectName(QStringLiteral("fileEdit"));
    m_browse = new QPushButton(tr("&Browse..."), sqlitePage);
    m_browse->setObjectName(QStringLiteral("browseButton"));
    fileRow->addWidget(m_file);
    fileRow->addWidget(m_browse);
    auto *fileLabel = new QLabel(tr("Database &file:"), sqlitePage);
    fileLabel->setBuddy(m_file);
    sqliteForm->addRow(fileLabel, fileRow);
    m_create = new QPushButton(tr("Create a new empty database"), sqlitePage);
    m_create->setObjectName(QStringLiteral("createButton"));
    sqliteForm->addRow(QString(), m_create);
    m_pages->addWidget(sqlitePage);
    // PostgreSQL page
    auto *pgPage = new QWidget(m_pages);
    auto *pgForm = new QFormLayout(pgPage);
    m_host = new QLineEdit(pgPage);
    m_host->setObjectName(QStringLiteral("hostEdit"));
    m_port = new QSpinBox(pgPage);
    m_port->setObjectName(QStringLiteral("portBox"));
    // The default 5432 also stands for a missing, zero or non-numeric Port item when a text is
    // read in.
    m_port->setRange(1, 65535);
    m_port->setValue(5432);
    m_database = new QLineEdit(pgPage);
    m_database->setObjectName(QStringLiteral("databaseEdit"));
    pgForm->addRow(tr("&Host:"), m_host);
    pgForm->addRow(tr("P&ort:"), m_port);
    pgForm->addRow(tr("&Database:"), m_database);
    m_pages->addWidget(pgPage);
    layout->addWidget(m_pages);

    // The user, password and save-password rows share this one widget so that providerChanged can
    // hide or show all three together.
    m_login = new QWidget(this);
    auto *login = new QFormLayout(m_login);
    login->setContentsMargins(0, 0, 0, 0);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("userEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    login->addRow(tr("&User name:"), m_user);
    login->addRow(tr("Pass&word:"), m_password);
    // Checked: the password is stored with the settings (protected) and the
    // next start needs no typing; unchecked: it serves this session only.
    m_savePassword = new QCheckBox(tr("&Allow saving password"), this);
    m_savePassword->setObjectName(QStringLiteral("savePasswordBox"));
    login->addRow(QString(), m_savePassword);
    layout->addWidget(m_login);

    m_test = new QPushButton(tr("&Test Connection"), this);
    m_test->setObjectName(QStringLiteral("testButton"));
    layout->addWidget(m_test, 0, Qt::AlignRight);

    // OK goes to the overridden accept, which may keep the dialog open.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_provider, &QComboBox::currentIndexChanged, this, [this] { providerChanged(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { browse(); });
    connect(m_create, &QPushButton::clicked, this, [this] { createNewDatabase(); });
    connect(m_test, &QPushButton::clicked, this, [this] { testConnection(); });
    // Each change of the path recomputes the edit's minimum width, so typing, browsing and filling
    // the text all widen it.
    connect(m_file, &QLineEdit::textChanged, this, [this] { fitFileEdit(); });
    // Runs once for the initial SQLite selection, because the combo's signal fires only on a later
    // change; fitTitle comes after it so that its width check sees the size adjustSize chose.
    providerChanged();
    fitTitle();
}

void DataLinkDialog::changeEvent(QEvent *event)
{
    // The base handler runs first; a new title, such as the one DataLinks::promptEdit sets, or a
    // new font changes the text width that fitTitle measures.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange)
        fitTitle();
}

void DataLinkDialog::fitFileEdit()
{
    // The text, the edit's own margins (two pixels each side inside the
    // frame), its frame and the cursor.
    const QMargins margins = m_file->textMargins();
    const int frame = m_file->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_file);
    // Example: a path 300 pixels wide with zero text margins and a one-pixel frame needs 300 + 4 +
    // 0 + 2 + 2 = 308 pixels.
    const int needed = m_file->fontMetrics().horizontalAdvance(m_file->text()) + 2 * 2 + margins.left()
                       + margins.right() + 2 * frame + 2;
    const QScreen *screen = this->screen();
    // The cap is three quarters of the screen's available width, 1440 pixels on a 1920-pixel
    // screen; with no screen the needed width is used uncapped.
    const int most = screen ? screen->availableGeometry().width() * 3 / 4 : needed;
    m_file->setMinimumWidth(qMin(needed, most));
}

void DataLinkDialog::fitTitle()
{
    // The title bar's font is the window manager's; a bold face of the
    // dialog's font is as wide as the usual ones. Room is left for the
    // bar's icon and buttons.
    QFont bold = font();
    bold.setBold(true);
    const int button = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Room for four title-bar buttons of at least 16 pixels each. Example: a title 200 pixels wide
    // in bold with a 20-pixel bar metric needs 200 + 4 × 20 = 280 pixels.
    const int needed = QFontMetrics(bold).horizontalAdvance(windowTitle()) + 4 * qMax(button, 16);
    const QScreen *screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() * 3 / 4 : needed;
    // Kept for sizeHint, so that a later adjustSize, as providerChanged makes, does not shrink the
    // dialog below the title's width.
    m_titleWidth = qMin(needed, most);
    // Only ever widens; a smaller need leaves the current width.
    if (width() < m_titleWidth)
        resize(m_titleWidth, height());
}

QSize DataLinkDialog::sizeHint() const
{
    // The layout's hint with its width raised to at least m_titleWidth; the height is the layout's
    // own.
    return QDialog::sizeHint().expandedTo(QSize(m_titleWidth, 0));
}

QString DataLinkDialog::provider() const
{
    return m_provider->currentData().toString();
}

void DataLinkDialog::setProvider(const QString &provider)
{
    // Any text but PostgreSQL, compared case-insensitively, selects SQLite, an empty or unknown
    // provider name included.
    const int index = provider.compare(kPostgres, Qt::CaseInsensitive) == 0 ? 1 : 0;
    m_provider->setCurrentIndex(index);
    // Called directly because setCurrentIndex emits no change signal when the index is already
    // current; when the index does change, the page switch simply runs twice.
    providerChanged();
}

void DataLinkDialog::providerChanged()
{
    const bool sqlite = provider() == kSqlite;
    m_pages->setCurrentIndex(sqlite ? 0 : 1);
    // Only the shown page counts for the dialog's size.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setSizePolicy(i == m_pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                          i == m_pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // An SQLite file has no login of its own.
    m_login->setVisible(!sqlite);
    // Resizes to the new page; the title's width still holds through sizeHint.
    adjustSize();
}

void DataLinkDialog::setConnectionString(const QString &text)
{
    const ConnectionString cs(text);
    // Without a Provider item the current provider stays, which lets a caller choose it beforehand
    // with setProvider.
    if (cs.contains(QStringLiteral("Provider")))
        setProvider(cs.value(QStringLiteral("Provider")));
    const bool sqlite = provider() == kSqlite;
    // Returns the value of the first item present, in the order given, or an empty text; so Host
    // wins over Server, and Server over Data Source.
    auto first = [&cs](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (cs.contains(QString::fromLatin1(n)))
                return cs.value(QString::fromLatin1(n));
        return QString();
    };
    // Only the current provider's editors are filled; those of the other page keep what they held.
    if (sqlite) {
        m_file->setText(cs.value(QStringLiteral("Data Source")));
    } else {
        m_host->setText(first({"Host", "Server", "Data Source"}));
        // A missing or non-numeric Port gives 0 here, and 0 or a negative value gives the default
        // 5432.
        const int port = cs.value(QStringLiteral("Port")).toInt();
        m_port->setValue(port > 0 ? port : 5432);
        m_database->setText(first({"Database", "Initial Catalog"}));
    }
    m_user->setText(first({"User ID", "UID", "User"}));
    QString password = first({"Password", "Pwd"});
    // Cleared first so that a protected form from an earlier fill cannot be reused for a different
    // password.
    m_protectedPassword.clear();
    if (Protect::isProtected(password)) {
        m_protectedPassword = password;
        const auto clear = Protect::unprotect(password);
        // When the protected form cannot be unprotected, the edit is left empty while the
        // protected form is still kept.
        password = clear ? *clear : QString();
    }
    m_password->setText(password);
    // Kept verbatim: connectionString writes it back unchanged for an SQLite file, whose page has
    // no save-password box.
    m_persistItem = cs.value(QStringLiteral("Persist Security Info"));
    const QString persist = m_persistItem.trimmed().toLower();
    // After trimming and lowering, true, yes, 1 and -1 check the box; anything else, an empty or
    // missing item included, leaves it unchecked.
    m_savePassword->setChecked(persist == QLatin1String("true") || persist == QLatin1String("yes")
                               || persist == QLatin1String("1") || persist == QLatin1String("-1"));
    // Remember the items the dialog does not edit, to carry them over.
    ConnectionString rest;
    // Kept as text and parsed again in connectionString; the items keep the order cs.items() gives
    // them.
    for (const auto &item : cs.items())
        if (!isEditedItem(item.first))
            rest.setValue(item.first, item.second);
    m_otherItems = rest.toString();
}

QString DataLinkDialog::connectionString(QString *error) const
{
    // Cleared so that an empty *error after the call means the password, if any, was protected.
    if (error)
        error->clear();
    ConnectionString cs;
    const bool sqlite = provider() == kSqlite;
    // The items are set in this order: the provider, the page's items, the login items, the
    // persist item and last the carried-over ones.
    cs.setValue(QStringLiteral("Provider"), provider());
    if (sqlite) {
        cs.setValue(QStringLiteral("Data Source"), m_file->text().trimmed());
    } else {
        cs.setValue(QStringLiteral("Host"), m_host->text().trimmed());
        cs.setValue(QStringLiteral("Port"), QString::number(m_port->value()));
        cs.setValue(QStringLiteral("Database"), m_database->text().trimmed());
    }
    // An empty user name or an empty password writes no item at all.
    if (!m_user->text().isEmpty())
        cs.setValue(QStringLiteral("User ID"), m_user->text());
    if (!m_password->text().isEmpty()) {
        // An unchanged password keeps its protected form, so the text stays the same.
        const bool same = !m_protectedPassword.isEmpty()
                          && Protect::unprotect(m_protectedPassword).value_or(QString()) == m_password->text();
        const QString sealed = same ? m_protectedPassword : Protect::protect(m_password->text(), error);
        // An empty result from Protect::protect means failure; the password item is then left out
        // and *error, when given, carries the reason.
        if (!sealed.isEmpty())
            cs.setValue(QStringLiteral("Password"), sealed);
    }
    // An SQLite file has no login: its text keeps what it had.
    if (!sqlite)
        cs.setValue(QStringLiteral("Persist Security Info"),
                    m_savePassword->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    else if (!m_persistItem.isEmpty())
        cs.setValue(QStringLiteral("Persist Security Info"), m_persistItem);
    // Applied last; none of them can replace an item set above, because isEditedItem kept every
    // spelling of those names out of m_otherItems.
    const ConnectionString rest(m_otherItems);
    for (const auto &item : rest.items())
        cs.setValue(item.first, item.second);
    return cs.toString();
}

void DataLinkDialog::accept()
{
    QString why;
    // Builds the text only to learn whether the password can be protected; the text itself is
    // thrown away.
    connectionString(&why);
    if (!why.isEmpty()) {
        // The dialog stays open, so the user can clear or change the password.
        MessageService::show(windowTitle(), passwordNotKeptText(why), MessageService::Exclamation);
        return;
    }
    QDialog::accept();
}

QString DataLinkDialog::passwordNotKeptText(const QString &why)
{
    // Two parts joined by a carriage return: the fixed message, then the reason as given.
    return QStringLiteral("The password could not be protected, so it cannot be kept with the connection.")
           + QLatin1Char('\r') + why;
}

bool DataLinkDialog::testConnection()
{
    AdoConnection connection;
    // Uses the text without an error out-parameter, so a password that cannot be protected is left
    // out of the test.
    const bool ok = connection.open(connectionString());
    // Closed at once: only whether the open succeeded counts.
    connection.close();
    m_resultText = ok ? tr("Test connection succeeded.")
                      : tr("Test connection failed: %1").arg(connection.lastError().description);
    MessageService::show(windowTitle(), m_resultText, ok ? MessageService::Information : MessageService::Exclamation);
    return ok;
}

bool DataLinkDialog::createNewDatabase(const QString &file)
{
    QString target = file;
    // A given file skips the save dialog; the dialog starts at the current path.
    if (target.isEmpty())
        target = QFileDialog::getSaveFileName(this, tr("Create a new empty database"), m_file->text(),
                                              tr("SQLite databases (*.db *.sqlite);;All files (*)"));
    // A cancelled dialog returns false with no message and leaves resultText as it was.
    if (target.isEmpty())
        return false;
    QString error;
    if (!TrainingDatabase::create(target, &error)) {
        m_resultText = tr("The database could not be created: %1").arg(error);
        MessageService::show(windowTitle(), m_resultText, MessageService::Exclamation);
        return false;
    }
    // Switching to SQLite shows the file page and makes the new path part of connectionString;
    // success shows no message box, only resultText.
    setProvider(kSqlite);
    m_file->setText(target);
    m_resultText = tr("A new empty database was created in %1.").arg(QFileInfo(target).absoluteFilePath());
    return true;
}

void DataLinkDialog::browse()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Select a database file"), m_file->text(),
                                                      tr("SQLite databases (*.db *.sqlite);;All files (*)"));
    // A cancelled dialog returns an empty name and leaves the path as it was.
    if (!file.isEmpty())
        m_file->setText(file);
}

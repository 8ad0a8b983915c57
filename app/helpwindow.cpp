/*
 * Shows an HTML guide in a window whose section list, browser and toolbar keep in step. The page
 * is read twice: once as plain text, to collect its headings into m_sections, and once by the
 * browser, to display it. Jumps from the list, Contents and F1 go through ShowSection, while Back,
 * Forward and links act on the browser directly. Either way the browser's sourceChanged signal
 * updates the list, so the browser's address is the state the rest follows. A second path starts
 * at the release of Tab and turns the selected link into a description for screen readers, with
 * titles looked up in m_sections.
 */
#include "app/helpwindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/accessibility.h"
#include "resources/appresources.h"

namespace {

// The page's headings that carry an id, in page order.
QList<CHelpWindow::Section> ReadSections(const QString& strHtml)
{
    // The id must be the first attribute, and \1 makes the closing tag match the opening level.
    // For <h2 id="alarms">Alarms</h2> the captures are "2", "alarms" and "Alarms"; an h3, or a
    // heading with another attribute before its id, is passed over. The dot matches line breaks
    // too, so a heading may run over several lines.
    static const QRegularExpression heading(QString::fromLatin1(R"re(<h([12])\s+id="([^"]+)"[^>]*>(.*?)</h\1>)re"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QList<CHelpWindow::Section> sections;
    for (auto it = heading.globalMatch(strHtml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The heading's inner HTML goes through a document fragment, which drops inline tags and
        // decodes entities; simplified() then turns line breaks inside it into single spaces.
        sections.append(
            {match.captured(2), QTextDocumentFragment::fromHtml(match.captured(3)).toPlainText().simplified()});
    }
    return sections;
}

// QFile knows resources by a leading colon, not by the qrc scheme: "qrc:/quorvel/help.html"
// becomes ":/quorvel/help.html".
QString LocalPath(const QUrl& page)
{
    return page.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + page.path() : page.toLocalFile();
}

}  // namespace

CHelpWindow::CHelpWindow(const QUrl& page, QWidget* pParent) : QWidget(pParent, Qt::Window), m_page(page)
{
    setWindowTitle(QString::fromUtf8(kHelpCaption));
    setObjectName(QStringLiteral("helpWindow"));
    SetAccessibleRole(this, QAccessible::Window);
    setAccessibleName(QString::fromUtf8(kHelpCaption));
    resize(760, 560);

    QFile file(LocalPath(page));
    // If the page can't be opened, m_sections stays empty: the window still comes up, with an
    // empty list.
    if (file.open(QIODevice::ReadOnly))
        m_sections = ReadSections(QString::fromUtf8(file.readAll()));

    auto* pToolBar = new QToolBar(this);
    pToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pBack = pToolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString::fromUtf8(kHelpBack));
    m_pBack->setShortcut(QKeySequence::Back);
    m_pForward = pToolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString::fromUtf8(kHelpForward));
    m_pForward->setShortcut(QKeySequence::Forward);
    QAction* pHome =
        pToolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString::fromUtf8(kHelpContents));
    auto* pClose = new QAction(this);
    pClose->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence::Close});
    // This action is on no toolbar or menu; its shortcuts work only because it is added to the
    // window itself.
    addAction(pClose);
    // F1 here: how to use the guide.
    auto* pHelpOnHelp = new QAction(this);
    pHelpOnHelp->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(pHelpOnHelp);
    connect(pHelpOnHelp, &QAction::triggered, this, [this] { ShowSection(QStringLiteral("using-help")); });

    m_pContents = new QListWidget;
    m_pContents->setObjectName(QStringLiteral("helpContents"));
    m_pContents->setAccessibleName(QString::fromUtf8(kHelpContentsName));
    for (const Section& section : m_sections) {
        auto* pItem = new QListWidgetItem(section.strTitle, m_pContents);
        // The id travels with the item: clicks read it to jump, and OnSourceChanged compares it
        // with the address to find the row.
        pItem->setData(Qt::UserRole, section.strId);
    }
    m_pBrowser = new QTextBrowser;
    m_pBrowser->setObjectName(QStringLiteral("helpBrowser"));
    m_pBrowser->setAccessibleName(QString::fromUtf8(kHelpGuideName));
    // Addresses outside the guide (the credits) go to the desktop, where there is a browser.
    m_pBrowser->setOpenExternalLinks(true);

    auto* pSplitter = new QSplitter;
    pSplitter->addWidget(m_pContents);
    pSplitter->addWidget(m_pBrowser);
    // Extra width goes to the guide (index 1). The starting sizes, 200 + 560, add up to the 760
    // the window is resized to.
    pSplitter->setStretchFactor(1, 1);
    pSplitter->setSizes({200, 560});
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(pToolBar);
    pLayout->addWidget(pSplitter, 1);

    connect(m_pBack, &QAction::triggered, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QAction::triggered, m_pBrowser, &QTextBrowser::forward);
    connect(pHome, &QAction::triggered, this, [this] { ShowSection(QStringLiteral("index")); });
    connect(pClose, &QAction::triggered, this, &QWidget::close);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QAction::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QAction::setEnabled);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, &CHelpWindow::OnSourceChanged);
    // Tab goes from link to link in the guide, selecting each; the link reached is told by its
    // text and where it leads.
    // The browser moves to a link without a signal: the key's release reads where it went.
    m_pBrowser->installEventFilter(this);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, &CHelpWindow::DescribeLinkAtCursor);
    // Enter arrives as an activation and a mouse click as itemClicked. Where a click also
    // activates, ShowSection runs twice; the second call finds the address already set and only
    // scrolls to the same anchor.
    connect(m_pContents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* pItem) { ShowSection(pItem->data(Qt::UserRole).toString()); });
    connect(m_pContents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* pItem) { ShowSection(pItem->data(Qt::UserRole).toString()); });
    // There is no history yet, so both start disabled; from here on the browser's two availability
    // signals switch them.
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    // The order matters: a default style sheet affects only HTML loaded after it is set, so the
    // colours come before the page. The signals are connected by now, so the first load already
    // reaches OnSourceChanged.
    ApplyPaletteColours();
    m_pBrowser->setSource(m_page);
}

void CHelpWindow::ApplyPaletteColours()
{
    // The page names no colours of its own: its text and background are the palette's, light or
    // dark, and so are the code samples' plates and the links.
    const QPalette& pal = m_pBrowser->palette();
    m_pBrowser->document()->setDefaultStyleSheet(
        QStringLiteral("body { color: %1; } a { color: %2; } code, kbd { background-color: %3; color: %1; }")
            .arg(pal.color(QPalette::Text).name(), pal.color(QPalette::Link).name(),
                 pal.color(QPalette::AlternateBase).name()));
}

void CHelpWindow::changeEvent(QEvent* pEvent)
{
    QWidget::changeEvent(pEvent);
    // The browser pointer is null until the constructor has made it, so a palette change before
    // that is let pass. Later ones need the reload, because text already laid out keeps its old
    // colours.
    if (pEvent->type() == QEvent::PaletteChange && m_pBrowser) {
        ApplyPaletteColours();
        m_pBrowser->reload();
    }
}

void CHelpWindow::ShowSection(const QString& strSection)
{
    QUrl target = m_page;
    if (!strSection.isEmpty())
        target.setFragment(strSection);
    // A section whose address is already current may have been scrolled out of sight, so it is
    // scrolled to again instead of being loaded.
    if (m_pBrowser->source() != target)
        m_pBrowser->setSource(target);
    else if (!strSection.isEmpty())
        m_pBrowser->scrollToAnchor(strSection);

    // A modal dialog blocks every other window: the guide opened from one must be modal as well.
    QWidget* pModal = QApplication::activeModalWidget();
    const Qt::WindowModality modality = pModal && pModal != this ? Qt::ApplicationModal : Qt::NonModal;
    // Qt applies a changed modality only when a window is next shown, so a visible window is
    // hidden first and shown again below.
    if (windowModality() != modality) {
        hide();
        setWindowModality(modality);
    }
    // show() alone would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void CHelpWindow::OnSourceChanged(const QUrl& source)
{
    const QString strSection = source.fragment();
    for (int i = 0; i < m_pContents->count(); ++i) {
        if (m_pContents->item(i)->data(Qt::UserRole).toString() == strSection) {
            const QSignalBlocker block(m_pContents);
            m_pContents->setCurrentRow(i);
            return;
        }
    }
    // The address without a fragment ends here: the pattern in ReadSections requires a non-empty
    // id, so no row matches it.
    m_pContents->clearSelection();
}

bool CHelpWindow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // On the key press this filter would run before the browser has moved, and would read the
    // previous link. Shift+Tab arrives as Backtab. The event is only observed and goes on to the
    // browser.
    if (pWatched == m_pBrowser && pEvent->type() == QEvent::KeyRelease) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Tab || nKey == Qt::Key_Backtab)
            DescribeLinkAtCursor();
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void CHelpWindow::DescribeLinkAtCursor()
{
    const QTextCursor cursor = m_pBrowser->textCursor();
    QTextCursor first(m_pBrowser->document());
    // charFormat() describes the character before the cursor, hence the + 1: for a link selected
    // from 40 to 46, position 41 gives the format of its first character. Without a selection the
    // result is an empty address, which clears the description.
    first.setPosition(cursor.selectionStart() + 1);
    OnLinkHighlighted(cursor.hasSelection() && first.charFormat().isAnchor()
                          ? m_pBrowser->source().resolved(QUrl(first.charFormat().anchorHref()))
                          : QUrl());
}

void CHelpWindow::OnLinkHighlighted(const QUrl& link)
{
    QString strDescription;
    if (!link.isEmpty()) {
        const QString strText = m_pBrowser->textCursor().selectedText().simplified();
        // A link within the guide is named by its section's title, any other by its full address.
        // For an unknown fragment SectionIndex gives -1, and value() then returns an empty
        // Section, so the title is empty rather than the index out of range.
        const QString strTarget = link.scheme().isEmpty() || link.scheme() == QLatin1String("qrc")
            ? m_sections.value(SectionIndex(link.fragment())).strTitle
            : link.toString();
        // Both texts go into one arg() call, so a "%2" inside the link's text is not taken for a
        // placeholder.
        strDescription = QString::fromUtf8(kHelpLinkFormat).arg(strText.isEmpty() ? strTarget : strText, strTarget);
    }
    // Jumps and key releases both lead here, often with the same result; an unchanged description
    // is not announced again.
    if (m_pBrowser->accessibleDescription() == strDescription)
        return;
    m_pBrowser->setAccessibleDescription(strDescription);
    AnnounceDescriptionChange(m_pBrowser);
}

QString CHelpWindow::LinkDescription() const
{
    return m_pBrowser->accessibleDescription();
}

qsizetype CHelpWindow::SectionIndex(const QString& strId) const
{
    // With a repeated id the first heading in page order wins.
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].strId == strId)
            return i;
    return -1;
}

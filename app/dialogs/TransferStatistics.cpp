/*
 * Builds the statistics panel as a grid of labels and then only updates their texts. setTotals
 * writes the "/" totals once they are known, and showStatus copies a transaction status's counts
 * and display strings into the current labels each time it is called. Until then the current
 * labels read "0" and the totals read "/".
 */
#include "app/dialogs/TransferStatistics.h"

#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "engine/operations/cTransactionStatus.h"

#include <QGridLayout>
#include <QLabel>

namespace zaltor {

namespace {

// Gives each label an object name, which lets it be found by name.
QLabel *label(const char *name, const QString &text)
{
    auto *made = new QLabel(text);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

QLabel *caption(const char *name, const char *text)
{
    // QT_TR_NOOP leaves the text unchanged; the translation happens in modMain::Localized.
    return label(name, modMain::Localized(QString::fromUtf8(text)));
}

} // namespace

TransferStatistics::TransferStatistics(QWidget *parent)
    : QWidget(parent)
    , m_currentFileCount(label("lblCurrentFileCount", QStringLiteral("0")))
    , m_totalFileCount(label("lblTotalFileCount", QStringLiteral("/")))
    , m_currentFileSize(label("lblCurrentFileSize", QStringLiteral("0")))
    , m_totalFileSize(label("lblTotalFileSize", QStringLiteral("/")))
    , m_currentSpeed(label("lblCurrentSpeed", QStringLiteral("0")))
    , m_speed(label("lblSpeed", QStringLiteral("0")))
    , m_elapsed(label("lblElapsed", QStringLiteral("0")))
    , m_estimated(label("lblEstimated", QStringLiteral("0")))
{
    setObjectName(QStringLiteral("picStatistics"));
    QLabel *heading = DialogLayout::bold(caption("Label2", QT_TR_NOOP("Statistics")));
    // Row 0 is the heading across four columns, row 1 holds the file count and size pairs side by
    // side, and rows 2 and 3 pair each caption with its value.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->addWidget(heading, 0, 0, 1, 4);
    auto *count = new QHBoxLayout;
    count->setSpacing(2);
    count->addWidget(m_currentFileCount);
    count->addWidget(m_totalFileCount);
    count->addStretch();
    auto *size = new QHBoxLayout;
    size->setSpacing(2);
    size->addWidget(m_currentFileSize);
    size->addWidget(m_totalFileSize);
    size->addStretch();
    grid->addLayout(count, 1, 0, 1, 2);
    grid->addLayout(size, 1, 2, 1, 2);
    grid->addWidget(caption("Label4", QT_TR_NOOP("Current speed:")), 2, 0);
    grid->addWidget(m_currentSpeed, 2, 1);
    grid->addWidget(caption("Label3", QT_TR_NOOP("Avarage speed:")), 2, 2);
    grid->addWidget(m_speed, 2, 3);
    grid->addWidget(caption("lblElapsedInfo", QT_TR_NOOP("Elapsed:")), 3, 0);
    grid->addWidget(m_elapsed, 3, 1);
    grid->addWidget(caption("lblEstimatedInfo", QT_TR_NOOP("Total estimated:")), 3, 2);
    grid->addWidget(m_estimated, 3, 3);
    // Only the value columns grow, so the captions keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void TransferStatistics::setTotals(double count, const QString &size)
{
    // The count arrives as a double and is cut to a whole number: 12.0 shows as "/12".
    m_totalFileCount->setText(u'/' + QString::number(qint64(count)));
    m_totalFileSize->setText(u'/' + size);
}

void TransferStatistics::showStatus(const cTransactionStatus &status)
{
    // The completed count is cut to a whole number the same way as the total.
    m_currentFileCount->setText(QString::number(qint64(status.CompletedCount)));
    m_currentSpeed->setText(status.CurrentSpeedDisplay());
    m_currentFileSize->setText(status.CurrentSizeDisplay());
    m_elapsed->setText(status.ElapsedTimeDisplay());
    m_speed->setText(status.AvarageSpeedDisplay());
    m_estimated->setText(status.EstimatedTimeDisplay());
}

} // namespace zaltor

#pragma once

#include <QWidget>

class QLabel;

namespace zaltor {

class cTransactionStatus;

// The statistics panel of the transfer windows (picStatistics): files and bytes done of the
// totals, the current and average speed, the elapsed time and the estimated total duration.
class TransferStatistics : public QWidget
{
    Q_OBJECT

public:
    explicit TransferStatistics(QWidget *parent = nullptr);

    // "/" and the number of files, "/" and the size text.
    void setTotals(double count, const QString &size);
    // What the status holds now.
    void showStatus(const cTransactionStatus &status);

    QLabel *lblCurrentFileCount() const { return m_currentFileCount; }
    QLabel *lblTotalFileCount() const { return m_totalFileCount; }
    QLabel *lblTotalFileSize() const { return m_totalFileSize; }
    QLabel *lblElapsed() const { return m_elapsed; }

private:
    QLabel *m_currentFileCount;
    QLabel *m_totalFileCount;
    QLabel *m_currentFileSize;
    QLabel *m_totalFileSize;
    QLabel *m_currentSpeed;
    QLabel *m_speed;
    QLabel *m_elapsed;
    QLabel *m_estimated;
};

} // namespace zaltor

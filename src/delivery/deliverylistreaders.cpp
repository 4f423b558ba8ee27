// The list's reads off the window's thread: the sum under it, the signposts for jumps
// and each page's marks, each on its reader (AsideReader), landing back on the window's
// thread only if the list is still there.
#include "delivery/deliverylist.h"

#include "core/money.h"
#include "delivery/notelistmarks.h"
#include "delivery/notelistmodel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

void DeliveryList::startSum()
{
    if (m_sumRunning)
        return; // showSum starts again for the list as it is then
    m_sumRunning = true;
    const int serial = m_model->loadSerial();
    const NoteList::Window window = m_model->window();
    QPointer<DeliveryList> self(this);
    AsideReader* reader = &m_sumReader;
    reader->post([self, reader, window, serial]() {
        QString error;
        qint64 fen = 0;
        const bool ok = reader->read(
            [&](QSqlDatabase db, QString* why) { return NoteList::SumOfTotalsOn(db, window, &fen, why); }, &error);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, serial, fen, ok] {
                if (self)
                    self->showSum(serial, fen, ok);
            },
            Qt::QueuedConnection);
    });
}

void DeliveryList::showSum(int loadSerial, qint64 fen, bool ok)
{
    m_sumRunning = false;
    // A failed read leaves the sum blank: the list's own reads say what is wrong.
    m_model->setSum(loadSerial, ok ? fen : -1);
    if (m_model->sumOfTotals() == NoteListModel::kSumPending) {
        startSum(); // the list was loaded again meanwhile
        return;
    }
    const qint64 sum = m_model->sumOfTotals();
    lblListSum->setText(sum < 0 ? QString() : QStringLiteral("金额合计：") + Money::FormatFenGrouped(sum));
    Q_EMIT sumLanded();
}

void DeliveryList::startSignposts()
{
    if (m_signpostsRunning || !m_model->wantsSignposts() || m_model->hasSignposts())
        return; // one read at a time; on landing it starts again for the list as it is then
    m_signpostsRunning = true;
    const int serial = m_model->shapeSerial();
    const NoteList::Window window = m_model->window();
    QPointer<DeliveryList> self(this);
    AsideReader* reader = &m_sumReader;
    reader->post([self, reader, window, serial]() {
        QVector<NoteList::Anchor> signposts;
        QString error;
        // A failed read leaves jumps walking as before; the list's own reads report.
        if (!reader->read(
                [&](QSqlDatabase db, QString* why) {
                    return NoteList::ReadSignpostsOn(db, window, NoteListModel::kSignpostEvery, &signposts, why);
                },
                &error))
            signposts.clear();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, serial, signposts] {
                if (!self)
                    return;
                self->m_signpostsRunning = false;
                self->m_model->setSignposts(serial, signposts);
                if (serial != self->m_model->shapeSerial() && self->m_model->wantsSignposts())
                    self->m_signpostsDue->start(kSignpostsStillMs); // loaded again or put in another order meanwhile
            },
            Qt::QueuedConnection);
    });
}

void DeliveryList::readMarks(int shapeSerial, int pageIndex, const QVector<QVariant>& ids)
{
    QPointer<DeliveryList> self(this);
    AsideReader* reader = &m_marksReader;
    reader->post([self, reader, shapeSerial, pageIndex, ids]() {
        QVector<bool> printed;
        QVector<NoteList::Paid> paid;
        QString error;
        const bool ok = reader->read(
            [&](QSqlDatabase db, QString* why) { return NoteList::ReadMarksOn(db, ids, &printed, &paid, why); }, &error);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, shapeSerial, pageIndex, ids, printed, paid, ok]() mutable {
                if (!self)
                    return;
                // A failed read goes the plain way, whose failure the data layer says.
                if (!ok && !NoteList::ReadMarks(ids, &printed, &paid))
                    return;
                self->m_model->setMarks(shapeSerial, pageIndex, ids, printed, paid);
            },
            Qt::QueuedConnection);
    });
}

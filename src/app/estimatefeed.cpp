/*
 * Passes the waiting conversion rows, each with its job's format, to an estimator that is told to
 * pause while the followed queue runs. New rows, a changed chooser and a run's end all lead to the
 * same request.
 */
#include "app/estimatefeed.h"

#include "convert/conversionqueue.h"
#include "convert/estimates.h"
#include "shell/folders.h"
#include "shell/mainmodel.h"

#include <algorithm>

EstimateFeed::EstimateFeed(MainModel &model, QObject *parent)
    : QObject(parent), m_model(model), m_estimator(std::make_unique<Estimator>(folders::programFolder()))
{
    // One core, rows as they come, nothing while a run converts.
    m_estimator->paused = [this] { return m_queue && m_queue->isRunning(); };
    m_estimator->copyFitting = [this] { return m_model.copyFitting; };
    connect(&model.conversionList, &JobList::rowsAppended, this, &EstimateFeed::request);
    connect(&model, &MainModel::chooserChanged, this, &EstimateFeed::request);
}

// Defined here because the header only forward-declares Estimator, and unique_ptr needs the
// complete type to delete it.
EstimateFeed::~EstimateFeed() = default;

void EstimateFeed::follow(ConversionQueue *queue)
{
    m_queue = queue;
    if (queue)
        connect(queue, &ConversionQueue::runEnded, this, [this] {
            m_estimator->resume();
            request();
        });
}

void EstimateFeed::request()
{
    // The rows' formats come from the queue, so signals arriving before follow() ask for nothing.
    if (!m_queue)
        return;
    const JobList &rows = m_model.conversionList;
    // Capped by the rows left: 4 jobs at once with 2 rows not done gives 2.
    m_estimator->shareCores(std::min(m_queue->jobsAtOnce ? m_queue->jobsAtOnce() : 1, rows.notDone()));
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.mark(i) == RowMark::Waiting)
            m_estimator->request(rows.cell(i, 1), m_queue->formatOfRow(i));
}

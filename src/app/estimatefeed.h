#pragma once
// The estimates of the waiting conversion rows, worked out beside the window
// while nothing converts: asked again as rows come, as the chooser changes
// and when a run ends, each row in its job's format.

#include <QObject>

#include <memory>

class ConversionQueue;
class Estimator;
class MainModel;

class EstimateFeed : public QObject
{
    Q_OBJECT
public:
    explicit EstimateFeed(MainModel &model, QObject *parent = nullptr);
    ~EstimateFeed() override;

    // The queue whose rows are estimated; none before the queues are made.
    void follow(ConversionQueue *queue);
    // Asks for the estimate of each waiting row.
    void request();
    Estimator *estimator() const { return m_estimator.get(); }

private:
    MainModel &m_model;
    ConversionQueue *m_queue = nullptr;
    std::unique_ptr<Estimator> m_estimator;
};

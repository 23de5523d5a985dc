#pragma once
// What History records of each row of both lists when it ends: the source,
// the file written, the format or quality it ran with (or got), and how
// long it took.

class ConversionQueue;
class DownloadQueue;
class History;
class MainModel;

// `conversions` and `downloads` are asked when a row ends, and may be
// missing (a start-up step that failed).
void feedHistory(History &history, MainModel &model, const ConversionQueue *conversions, const DownloadQueue *downloads);

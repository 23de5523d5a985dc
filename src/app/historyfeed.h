#pragma once
// What History records of each row of both lists when it ends, as its job
// tells it: the source, the file written, the format or quality it ran with
// (or got), and how long it took.

class History;
class MainModel;

void feedHistory(History &history, MainModel &model);

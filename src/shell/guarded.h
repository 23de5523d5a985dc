#pragma once
// Handlers run their steps one by one; a step that fails is skipped and the
// next one runs.

#include <exception>

template <typename Step>
void guarded(Step &&step)
{
    try {
        step();
    } catch (const std::exception &) {
    } catch (...) {
    }
}

/*
 * Sets, loads and stores the model's three option pairs, each a Yes half and a No half with a
 * settings key of its own in Keys. setDefaults() belongs before read(), which replaces only the
 * halves it finds stored.
 */
#include "app/optionpairs.h"

#include "shell/guarded.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"

namespace optionpairs {

namespace {
const char *const Keys[3][2] = {{"UserYes", "UserNo"}, {"UserYes2", "UserNo2"}, {"UserYes3", "UserNo3"}};
} // namespace

void setDefaults(MainModel &model)
{
    model.setOption(0, true, false);
    model.setOption(1, false, true);
    model.setOption(2, false, true);
}

void read(MainModel &model, Settings &settings)
{
    for (int pair = 0; pair < 3; ++pair) {
        for (int entry = 0; entry < 2; ++entry) {
            guarded([&] {
                const auto text = settings.read(QString::fromLatin1(Keys[pair][entry]));
                if (!text)
                    return;
                const auto value = Settings::parseTruth(*text);
                if (!value)
                    return;
                // setOption() takes both halves at once, so the half not being read is handed back
                // as the model has it. The returns above leave only this entry, and the loop goes
                // on.
                if (entry == 0)
                    model.setOption(pair, *value, model.optionNo(pair));
                else
                    model.setOption(pair, model.optionYes(pair), *value);
            });
        }
    }
}

void write(const MainModel &model, Settings &settings)
{
    for (int pair = 0; pair < 3; ++pair) {
        settings.write(QString::fromLatin1(Keys[pair][0]), Settings::truthText(model.optionYes(pair)));
        settings.write(QString::fromLatin1(Keys[pair][1]), Settings::truthText(model.optionNo(pair)));
    }
}

} // namespace optionpairs

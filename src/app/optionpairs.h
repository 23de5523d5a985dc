#pragma once
// The three option pairs of the Options menu (convert after download, a
// message when done, open the folder when done): their defaults, and how
// they are stored ("UserYes" / "UserNo", "UserYes2" ..., "True" or
// "False"), read at start-up entry by entry and written at exit.

class MainModel;
class Settings;

namespace optionpairs {

void setDefaults(MainModel &model);
// A stored entry that is missing or not a truth leaves its value as it is.
void read(MainModel &model, Settings &settings);
void write(const MainModel &model, Settings &settings);

} // namespace optionpairs

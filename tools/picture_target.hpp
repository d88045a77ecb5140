// Where kq73-batch may write a picture (--svg, --preview): the checks made before the run
// writes anything, and the write itself. A picture is only ever a regular file or a new file
// in an existing folder; a folder, pipe or device is refused at once, without opening it (so
// nothing waits on a pipe), and so are the exchange and settings files.
#pragma once

#include <optional>
#include <string>

namespace kq73 {

class TPictureTarget {
 public:
  // What a check found wrong: usage is true when the command line itself is wrong (the
  // picture names the exchange or the settings file).
  struct TProblem {
    bool usage = false;
    std::string message;
  };

  // Checks path (as given on the command line after option) against the exchange and settings files and
  // the file system, and makes sure it can be written: an existing regular file is opened
  // for appending (no byte changes), a new one is created empty now and remembered as ours.
  std::optional<TProblem> Reserve(const std::string& option, const std::string& path,
                                  const std::string& exchangeFile, const std::string& settingsFile);
  // Writes the document over the picture; on failure a picture created by Reserve is
  // removed, one that existed before stays. False when the write failed.
  bool Write(const std::string& document);
  // Removes the picture when Reserve created it (a run that ends before drawing).
  void Abandon();

 private:
  std::string path_;
  bool reserved_ = false;
  bool created_ = false;
};

}  // namespace kq73

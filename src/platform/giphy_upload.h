// giphy_upload.h - uploads to the GIF hosting service Giphy.
//
// One POST of multipart/form-data to the upload address, with the file and
// the upload parameters (source image address, tags, source post address,
// hidden flag) and, when given, the account's user name and API key. The
// reply is JSON; {"data": {"id": ...}} names the new GIF, whose address is
// the page address followed by that id. Addresses, user name and keys are
// settings; none is built in.
//
// Start() sends the request through the engine's web layer; Poll(), once a
// frame on the main thread, reports progress and then completion (the GIF's
// address) or failure (a text that names the reason, never a key).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/web.h"

namespace didovi {

struct GiphyUploadParams {
  std::string local_file_path;
  std::string source_image_url;
  std::string tags;
  std::string source_post_url;
  bool is_hidden = false;
  std::string user_name;  // empty: none sent
  std::string api_key;    // empty: none sent
};

class GiphyUploader {
 public:
  struct Callbacks {
    std::function<void(float)> progress;
    std::function<void(const std::string&)> completed;
    std::function<void(const std::string&)> failed;
  };
  // Starts the upload; a missing address or an unreadable file fails at once.
  void Start(const std::string& upload_url, const std::string& page_url, const GiphyUploadParams& params,
             Callbacks callbacks);
  void Poll();
  bool busy() const { return request_ != nullptr; }
  void Abort();

  // The request body for `params` and `file` (tests).
  static std::string FormBody(const GiphyUploadParams& params, const std::string& file, const std::string& boundary);

 private:
  void Finish(bool ok, const std::string& text);
  std::shared_ptr<engine::WebRequest> request_;
  std::string page_url_;
  Callbacks callbacks_;
  float last_progress_ = -1;
};

}  // namespace didovi

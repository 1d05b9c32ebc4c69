// giphy_upload.cpp - the upload request and its reply (see giphy_upload.h).
#include "platform/giphy_upload.h"

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace didovi {

namespace {
// Sends one GIF as a multipart POST and turns the JSON reply into a page address or a failure
// text. Start replaces an upload still under way, builds the body with FormBody and hands it to
// the web layer. Poll then watches the shared request until its done flag is set, and Finish
// passes the outcome to the stored callbacks.
constexpr const char* kBoundary = "----didovi-upload-7d1f0c2a9b";

// With boundary "B", name "tags" and value "a,b" this adds "--B", the disposition line, an empty
// line that ends the part's headers, then "a,b", each closed by CRLF.
void Field(std::string& body, const std::string& boundary, const std::string& name, const std::string& value) {
  body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The name goes inside a quoted header value.
  for (char& c : name)
    if (c == '"' || c == '\r' || c == '\n' || c == '\\') c = '_';
  // A path that is empty or ends in '/' leaves no name, so a fixed one stands in.
  return name.empty() ? "replay.gif" : name;
}
}  // namespace

std::string GiphyUploader::FormBody(const GiphyUploadParams& p, const std::string& file, const std::string& boundary) {
  std::string body;
  body.reserve(file.size() + 1024);
  if (!p.api_key.empty()) Field(body, boundary, "api_key", p.api_key);
  if (!p.user_name.empty()) Field(body, boundary, "username", p.user_name);
  if (!p.source_image_url.empty()) Field(body, boundary, "source_image_url", p.source_image_url);
  if (!p.tags.empty()) Field(body, boundary, "tags", p.tags);
  if (!p.source_post_url.empty()) Field(body, boundary, "source_post_url", p.source_post_url);
  // Sent in both cases, unlike the fields above, which are left out when empty.
  Field(body, boundary, "is_hidden", p.is_hidden ? "true" : "false");
  body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
          BaseName(p.local_file_path) + "\"\r\nContent-Type: image/gif\r\n\r\n";
  body += file;
  // The CRLF before the boundary belongs to the delimiter, not to the GIF; the trailing "--" marks
  // the last part.
  body += "\r\n--" + boundary + "--\r\n";
  return body;
}

void GiphyUploader::Start(const std::string& upload_url, const std::string& page_url, const GiphyUploadParams& params,
                          Callbacks callbacks) {
  // Must come before the callbacks are replaced: the earlier upload ends without a report to
  // either set.
  Abort();
  callbacks_ = std::move(callbacks);
  page_url_ = page_url;
  // Differs from a progress of 0, so the first Poll can report even that.
  last_progress_ = -1;
  if (upload_url.empty()) return Finish(false, "no upload address is set");
  std::string file;
  if (params.local_file_path.empty() || !engine::Files::ReadAll(params.local_file_path, file))
    return Finish(false, "cannot read the file \"" + params.local_file_path + "\"");
  engine::WebRequest req;
  req.method = "POST";
  req.url = upload_url;
  req.headers.push_back({"Content-Type", std::string("multipart/form-data; boundary=") + kBoundary});
  req.body = FormBody(params, file, kBoundary);
  request_ = engine::Web::Send(std::move(req));
}

void GiphyUploader::Poll() {
  if (!request_) return;
  if (!request_->done) {
    if (callbacks_.progress && request_->upload_progress != last_progress_) {
      last_progress_ = request_->upload_progress;
      callbacks_.progress(last_progress_);
    }
    return;
  }
  // Taken out of request_ before a callback runs, so busy() is already false there and the next
  // Poll cannot report the same reply again.
  const std::shared_ptr<engine::WebRequest> r = std::move(request_);
  request_.reset();
  if (r->network_error) return Finish(false, r->error.empty() ? "no reply" : r->error);
  // With exceptions off, text that is not JSON gives a discarded value; is_object() is false for
  // it and the checks below handle it.
  const nlohmann::json reply = nlohmann::json::parse(r->response_body, nullptr, false);
  std::string message;
  if (reply.is_object() && reply.contains("meta") && reply["meta"].is_object() && reply["meta"].contains("msg") &&
      reply["meta"]["msg"].is_string())
    message = reply["meta"]["msg"].get<std::string>();
  if (r->status < 200 || r->status >= 300)
    return Finish(false, "HTTP " + std::to_string(r->status) + (message.empty() ? "" : ": " + message));
  if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object() || !reply["data"].contains("id") ||
      !reply["data"]["id"].is_string() || reply["data"]["id"].get<std::string>().empty())
    return Finish(false, "the reply names no uploaded GIF");
  if (callbacks_.progress) callbacks_.progress(1.0f);
  // Plain joining: page address "p/" and id "ab" give "p/ab", so the setting must bring its own
  // slash.
  Finish(true, page_url_ + reply["data"]["id"].get<std::string>());
}

void GiphyUploader::Abort() {
  if (request_) engine::Web::Abort(request_);
  request_.reset();
}

void GiphyUploader::Finish(bool ok, const std::string& text) {
  if (ok) {
    if (callbacks_.completed) callbacks_.completed(text);
  } else if (callbacks_.failed) {
    callbacks_.failed(text);
  }
}

}  // namespace didovi

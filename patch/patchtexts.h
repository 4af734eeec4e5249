// Every text the two patch programs show, as the players know them.
#pragma once

namespace PatchTexts {
inline constexpr const char* kCancelQuestion = "QUARN 패치를 취소하시겠습니까?";
inline constexpr const char* kWarningCaption = "경고";
inline constexpr const char* kErrorCaption = "에러";
inline constexpr const char* kConnectFailed = "접속에 실패를 하였습니다.";
inline constexpr const char* kSuccessCaption = "성공";
// Kestrane shows this under kFailureCaption when its worker reports WM_PATCH_INCOMPLETE.
inline constexpr const char* kIncomplete = "파일을 모두 다운로드 받지 못하였습니다.";
inline constexpr const char* kFailureCaption = "실패";
// CRefolio::InstallFiles puts this before the file name with "%s :  %s", so the colon and spaces
// come from the format.
inline constexpr const char* kCopying = "복사중";
inline constexpr const char* kDownloadError = "다운로드중 에러가 발생했습니다.";
// RunProcedure shows this and kSearching through " %s ...", which adds the leading space and the
// dots.
inline constexpr const char* kConnecting = "서버에 접속중입니다.";
inline constexpr const char* kSearching = "파일을 검색하고 있습니다.";
inline constexpr const char* kDownloading = "내려받기";
inline constexpr const char* kNotInstalled = "게임이 설치되어 있지 않습니다.";
inline constexpr const char* kUpToDate = "최신 버젼으로 패치가 이미 완료 되었습니다.";
inline constexpr const char* kUnknownSize = "알 수 없는 파일크기";
inline constexpr const char* kTotalSize = "전체 용량";
inline constexpr const char* kReceivedSize = "받는 파일 크기";
// Ends in a space, which keeps text joined after it apart.
inline constexpr const char* kReconnecting = "연결이 끊겨서 다시 ";
inline constexpr const char* kRefolioCaption = "QUARN Refolio";
inline constexpr const char* kPackageCaption = "QUARN Patch";
inline constexpr const char* kNotesQuestion = "패치 내용을 보시겠습니까?";
// Lacks the particle 을 of kNotesQuestion; Kestrane asks with this one, so merging the two would
// change its wording.
inline constexpr const char* kPackageNotesQuestion = "패치 내용 보시겠습니까?";
}  // namespace PatchTexts

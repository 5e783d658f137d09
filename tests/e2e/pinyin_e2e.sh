#!/usr/bin/env bash
# Chinese typed through a real input method: the real program on a fresh ledger under a virtual display,
# with an fcitx5 daemon of its own (own bus, own configuration: keyboard-us and pinyin). Logged in, the
# expense entry dialog opened from the keyboard, subjects and amount typed, then in the memo the input
# method is switched on and "nihao" typed; the candidate window shows, space commits its first candidate,
# and the saved entry's memo in the ledger file reads "你好". The program is started without
# QT_IM_MODULE: it must choose the running fcitx5 by itself.
# Exits 77 (skipped) only when the input method cannot start: fcitx5, its pinyin engine or its Qt 6
# frontend missing, or the daemon never answering on its bus. Anything after that is a failure.
# Usage: pinyin_e2e.sh MONEY MONEY_LEDGER QT_INPUT_CONTEXT_PLUGIN_FOLDER
set -euo pipefail

money=$1
ledger_tool=$2
input_contexts=$3
readonly skipped=77

folder=$(mktemp -d)
pids=()
cleanup() {
  local index
  for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
    kill "${pids[index]}" 2>/dev/null || true
    wait "${pids[index]}" 2>/dev/null || true
  done
  rm -rf "$folder"
}
trap cleanup EXIT

show_logs() {
  for log in program.log fcitx5.log bus.log xvfb.log; do
    if [ -s "$folder/$log" ]; then
      echo "--- $log" >&2
      cat "$folder/$log" >&2
    fi
  done
}

fail() {
  echo "FAIL: $*" >&2
  show_logs
  exit 1
}

skip() {
  echo "SKIPPED: the input method cannot start here: $*" >&2
  show_logs
  exit "$skipped"
}

source "$(dirname "$0")/display.sh"

# Polls a command until it succeeds; false after the patience is spent.
wait_until() {
  for _ in $(seq "$patience"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# A call on the daemon's controller; its reply printed.
controller() {
  dbus-send --session --print-reply=literal --reply-timeout=5000 --dest=org.fcitx.Fcitx5 /controller \
    "org.fcitx.Fcitx.Controller1.$1" "${@:2}"
}

daemon_answers() { controller CurrentUI; }

# The focused input context types: 1 Latin, 2 through the input method (0: no context has the focus).
im_state_is() { [ "$(fcitx5-remote)" = "$1" ]; }

# The daemon's own window list shows a visible candidate window.
candidates_shown() { xdotool search --onlyvisible --classname '^fcitx$' >/dev/null 2>&1; }
candidates_hidden() { ! candidates_shown; }

entry_saved() { [ "$(sqlite3 "$folder/money.mdb" 'SELECT count(*) FROM B_SZ')" = 1 ]; }

for tool in fcitx5 fcitx5-remote dbus-daemon dbus-send; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (bash scripts/setup installs it)"
done
[ -f "$input_contexts/libfcitx5platforminputcontextplugin.so" ] ||
  skip "the Qt 6 frontend of fcitx5 is not in $input_contexts (package fcitx5-frontend-qt6)"
fcitx_prefix=$(dirname "$(dirname "$(command -v fcitx5)")")
[ -f "$fcitx_prefix/share/fcitx5/addon/pinyin.conf" ] || skip "no pinyin engine for fcitx5 (package fcitx5-chinese-addons)"
for tool in Xvfb xdotool sqlite3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/setup installs it)"
done

# Everything the daemon, the bus and the program read or write stays in the test's folder.
export HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data"
export XDG_CACHE_HOME="$folder/cache" XDG_RUNTIME_DIR="$folder/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/fcitx5/conf" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$folder/bus"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_IM_MODULE XMODIFIERS GTK_IM_MODULE QT_QPA_PLATFORM SESSION_MANAGER

# One input-method group: the US keyboard and pinyin, pinyin the one the switch turns on.
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
EOF
# Ctrl+Space switches pinyin on and off. No pop-up naming the input method when it is switched on: the
# only window of the daemon that shows is the candidate window.
cat >"$XDG_CONFIG_HOME/fcitx5/config" <<'EOF'
[Hotkey/TriggerKeys]
0=Control+space

[Behavior]
ShowInputMethodInformation=False
EOF
# No prediction after a commit and no cloud look-up: the first candidate of a fresh user dictionary only.
cat >"$XDG_CONFIG_HOME/fcitx5/conf/pinyin.conf" <<'EOF'
Prediction=False
CloudPinyinEnabled=False
EOF

start_display "$folder"
pids+=("$xvfb")

# A session bus of the test's own that starts no service by itself (the system's service files would
# start an fcitx5 with the user's real configuration).
cat >"$folder/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$folder/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$folder/bus.conf" --nofork --print-address=3 3>"$folder/bus.address" 2>"$folder/bus.log" &
pids+=($!)
wait_until test -s "$folder/bus.address" || skip "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$folder/bus.address")
export DBUS_SESSION_BUS_ADDRESS

# Only the add-ons this needs: the X connection, the bus and its frontend, the keyboard, pinyin with its
# punctuation, and the classic candidate window.
fcitx5 --disable=all --enable=xcb,dbus,dbusfrontend,keyboard,pinyin,punctuation,classicui >"$folder/fcitx5.log" 2>&1 &
fcitx=$!
pids+=("$fcitx")
for _ in $(seq "$patience"); do
  daemon_answers >/dev/null 2>&1 && break
  kill -0 "$fcitx" 2>/dev/null || skip "fcitx5 ended while starting"
  sleep 0.1
done
daemon_answers >/dev/null 2>&1 || skip "fcitx5 did not answer on its bus"

# From here on the input method runs: whatever goes wrong is a failure.
group=$(controller InputMethodGroupInfo string:Default) || fail "fcitx5 does not describe its input-method group"
[[ $group == *pinyin* ]] || fail "the input-method group holds no pinyin: $group"

cp "$money" "$folder/money"
"$ledger_tool" new "$folder/money.mdb" --household-chart >/dev/null
(cd "$folder" && exec ./money) >"$folder/program.log" 2>&1 &
pids+=($!)

login=$(wait_for_window '^登录$') || fail "no login dialog"
xdotool windowfocus --sync "$login"
xdotool type --delay 20 3947
xdotool key Return
main=$(wait_for_window '^禾川家庭财务软件$') || fail "no main window after the login"
wait_until window_gone '^登录$' || fail "the login dialog stayed"

# 数据录入 is the first menu, 支出 its second item. The expense journal, a child window inside the main
# window (no X window of its own to wait for), opens while the program handles that Return, with its
# first button, 添加, focused: the space after it presses 添加.
xdotool windowfocus --sync "$main"
xdotool key alt Down Down Return space
dialog=$(wait_for_window '^添加支出$') || fail "no expense entry dialog"
xdotool windowfocus --sync "$dialog"

# Return steps from the source code to the destination code, the amount and the memo.
xdotool type --delay 20 3001
xdotool key Return
xdotool type --delay 20 2001
xdotool key Return
xdotool type --delay 20 12.5
xdotool key Return

# The switch goes the way of every key, after the Returns: to the memo, through the dialog's input
# context to the daemon, which turns pinyin on for that context.
xdotool key ctrl+space
wait_until im_state_is 2 || fail "Ctrl+Space did not switch the input method on (state $(fcitx5-remote))"
[ "$(fcitx5-remote -n)" = pinyin ] || fail "the input method switched on is $(fcitx5-remote -n)"

xdotool type --delay 30 nihao
wait_until candidates_shown || fail "no candidate window after typing nihao"
xdotool key space
wait_until candidates_hidden || fail "the candidate window stayed after space"

# Return leaves the memo for 存盘退出, which a second Return presses.
xdotool key Return Return
wait_until window_gone '^添加支出$' || fail "the entry dialog did not close after 存盘退出"
wait_until entry_saved || fail "no saved entry"

saved=$(sqlite3 -separator '|' "$folder/money.mdb" 'SELECT kmbhs, kmbhd, je, zy, lb FROM B_SZ')
[ "$saved" = "3001|2001|12.5|你好|2" ] || fail "the saved entry is [$saved], not 3001|2001|12.5|你好|2"
echo "PASS: pinyin typed through fcitx5 into the memo, stored as 你好"

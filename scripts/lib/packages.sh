# Installs the Debian packages a script needs, once per run of an entry point.
# Source it: . "$(dirname "$0")/lib/packages.sh"

# Installs the missing packages of the named lists (scripts/install-deps LIST...), except
# lists that a script higher up in this run has installed: the lists installed are kept in
# SONGSAVER_INSTALLED_PACKAGE_LISTS, so that a script run by another one (scripts/test-windows
# by ./test.sh, scripts/build-windows by scripts/test-windows) installs nothing again, and
# the same script run on its own installs what it needs.
#   install_packages LIST...
install_packages() {
  local installed=${SONGSAVER_INSTALLED_PACKAGE_LISTS:-} list missing=()
  for list in "$@"; do
    case " $installed " in
      *" $list "*) ;;
      *) missing+=("$list") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  "$(dirname "${BASH_SOURCE[0]}")/../install-deps" "${missing[@]}"
  export SONGSAVER_INSTALLED_PACKAGE_LISTS="${installed:+$installed }${missing[*]}"
}

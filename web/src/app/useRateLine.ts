// The measured-rate line of the deck, kept from one status answer to the next.
import { useMemo, useRef } from 'preact/hooks';
import { type RateTrack, rateLine, trackRate } from '../deck/measuredRate';
import type { Status } from '../state/status';

export function useRateLine(status: Readonly<Status>): string {
  const track = useRef<RateTrack>([]);
  // The poll hands over the same record while nothing changes, so each
  // answer is taken into the track once.
  return useMemo(() => {
    track.current = trackRate(track.current, status);
    return rateLine(track.current, status);
  }, [status]);
}
